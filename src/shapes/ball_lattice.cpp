// The ball: the surface grid of a cube with gridSize cells per edge, every
// point pushed onto the unit sphere by the cube-to-sphere mapping (which
// spreads the points far more evenly than normalising them would), then
// scaled by the radius.
#include <cmath>
#include <stdexcept>
#include <string>

#include "model/knot_list.h"
#include "shapes/lattice_frame.h"

namespace knotwork {

namespace {

// Id of the lattice point (x, y, z) lying on the ring at height y (at least
// one of x, z is 0 or g). The ring starts at (0, y, 0) and runs +x, +z, -x, -z.
int RingId(int g, int y, int x, int z) {
  const int ring = 4 * g;
  int p;
  if (z == 0) p = x;
  else if (x == g) p = g + z;
  else if (z == g) p = 3 * g - x;
  else p = 4 * g - z;  // x == 0
  return y * ring + p;
}

// Ids of the top and bottom faces' points: a ring id on the border, a cap id
// inside. The caps follow the g+1 rings, top cap first.
int CapId(int g, int y, int x, int z, int capStart) {
  if (x == 0 || x == g || z == 0 || z == g) return RingId(g, y, x, z);
  return capStart + (z - 1) * (g - 1) + (x - 1);
}

int TopId(int g, int x, int z) { return CapId(g, g, x, z, 4 * g * (g + 1)); }
int BottomId(int g, int x, int z) { return CapId(g, 0, x, z, 4 * g * (g + 1) + (g - 1) * (g - 1)); }

void RequireGrid(int gridSize, const char* who) {
  // Below 2 the caps have no inner points and the quad walk would address
  // knots that do not exist.
  if (gridSize < 2)
    throw std::out_of_range(std::string(who) + ": gridSize must be at least 2 (got " + std::to_string(gridSize) +
                            ")");
}

}  // namespace

void KnotLIst::SetVertex(std::vector<Vector3>& vertices, int gridSize, float radius, int x, int y, int z) {
  const float g = static_cast<float>(gridSize);
  const float fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
  const float X = (fx + fx) / g - 1.0f;
  const float Y = (fy + fy) / g - 1.0f;
  const float Z = (fz + fz) / g - 1.0f;
  const float x2 = X * X, y2 = Y * Y, z2 = Z * Z;
  const Vector3 s(X * sqrtf(1.0f - y2 / 2.0f - z2 / 2.0f + y2 * z2 / 3.0f),
                  Y * sqrtf(1.0f - x2 / 2.0f - z2 / 2.0f + x2 * z2 / 3.0f),
                  Z * sqrtf(1.0f - x2 / 2.0f - y2 / 2.0f + x2 * y2 / 3.0f));
  vertices.emplace_back(s.x * radius, s.y * radius, s.z * radius);
}

std::vector<Vector3> KnotLIst::CreateVertices(int gridSize, float radius) {
  const int g = gridSize;
  std::vector<Vector3> vertices;
  if (g <= 0) return vertices;
  vertices.reserve(6 * static_cast<size_t>(g) * g + 2);
  for (int y = 0; y <= g; ++y) {
    for (int x = 0; x <= g; ++x) SetVertex(vertices, g, radius, x, y, 0);
    for (int z = 1; z <= g; ++z) SetVertex(vertices, g, radius, g, y, z);
    for (int x = g - 1; x >= 0; --x) SetVertex(vertices, g, radius, x, y, g);
    for (int z = g - 1; z > 0; --z) SetVertex(vertices, g, radius, 0, y, z);
  }
  for (int z = 1; z < g; ++z)
    for (int x = 1; x < g; ++x) SetVertex(vertices, g, radius, x, g, z);
  for (int z = 1; z < g; ++z)
    for (int x = 1; x < g; ++x) SetVertex(vertices, g, radius, x, 0, z);
  return vertices;
}

void KnotLIst::SetQuad(std::vector<std::vector<int>>& connections, int v00, int v10, int v01, int v11) {
  // Each edge of a quad is walked in one direction; its neighbouring quad
  // walks it the other way, so every knot ends up listing each neighbour once.
  auto& a = connections.at(v00);
  auto& b = connections.at(v01);
  auto& c = connections.at(v11);
  auto& d = connections.at(v10);
  a.push_back(v01);
  b.push_back(v11);
  c.push_back(v10);
  d.push_back(v00);
}

void KnotLIst::CreateTopFace(int gridSize, std::vector<std::vector<int>>& connections) {
  const int g = gridSize;
  for (int cz = 0; cz < g; ++cz)
    for (int cx = 0; cx < g; ++cx)
      SetQuad(connections, TopId(g, cx, cz), TopId(g, cx + 1, cz), TopId(g, cx, cz + 1), TopId(g, cx + 1, cz + 1));
}

void KnotLIst::CreateBottomFace(int gridSize, std::vector<std::vector<int>>& connections) {
  const int g = gridSize;
  // Mirrored against the top face (rows swapped) so the walk keeps the same
  // turning sense seen from outside the ball.
  for (int cz = 0; cz < g; ++cz)
    for (int cx = 0; cx < g; ++cx)
      SetQuad(connections, BottomId(g, cx, cz + 1), BottomId(g, cx + 1, cz + 1), BottomId(g, cx, cz),
              BottomId(g, cx + 1, cz));
}

void KnotLIst::CreateTriangles(int gridSize, const std::vector<Vector3>& knots,
                               std::vector<std::vector<int>>& connections) {
  RequireGrid(gridSize, "CreateTriangles");
  const int g = gridSize;
  const int ring = 4 * g;
  if (connections.size() < knots.size()) connections.resize(knots.size());
  for (int y = 0; y < g; ++y)
    for (int p = 0; p < ring; ++p)
      SetQuad(connections, y * ring + p, y * ring + (p + 1) % ring, (y + 1) * ring + p,
              (y + 1) * ring + (p + 1) % ring);
  CreateTopFace(g, connections);
  CreateBottomFace(g, connections);
}

KnotLIst KnotLIst::CreateNormalizedBall(int gridSize, float radius) {
  RequireGrid(gridSize, "CreateNormalizedBall");
  shapes::CheckKnotCount(6.0 * gridSize * gridSize + 2, "CreateNormalizedBall");
  std::vector<Vector3> knots = CreateVertices(gridSize, radius);
  std::vector<std::vector<int>> connections(knots.size());
  CreateTriangles(gridSize, knots, connections);
  return shapes::FinishLattice(std::move(knots), std::move(connections));
}

}  // namespace knotwork
