// Pyramid and octahedron: square rings that shrink by one step per layer.
// Every knot is joined to the knots half a step inward on the next smaller
// ring, so each slanted face carries a diamond lattice; only the widest ring
// is also joined along itself.
#include <stdexcept>
#include <string>

#include "model/knot_list.h"
#include "shapes/lattice_frame.h"

namespace knotwork {

namespace {

// A square ring of step count g: the border of the (g+1)×(g+1) grid at one
// height. Within the ring the knots run (l, 0), (l, g) for l = 0..g, then
// (0, m), (g, m) for m = 1..g-1; g = 0 is the single apex knot.
struct Ring {
  int g;
  int first;  // id of the ring's first knot

  int Size() const { return g == 0 ? 1 : 4 * g; }

  int Id(int l, int m) const {
    if (g == 0) return first;
    if (m == 0) return first + 2 * l;
    if (m == g) return first + 2 * l + 1;
    return first + 2 * (g + 1) + 2 * (m - 1) + (l == 0 ? 0 : 1);
  }
};

void AddRing(std::vector<Vector3>& knots, int g, float y, float distance) {
  const float half = static_cast<float>(g) * 0.5f * distance;
  auto put = [&](int l, int m) {
    knots.emplace_back(static_cast<float>(l) * distance - half, y, static_cast<float>(m) * distance - half);
  };
  for (int l = 0; l <= g; ++l) {
    put(l, 0);
    if (g > 0) put(l, g);
  }
  for (int m = 1; m < g; ++m) {
    put(0, m);
    put(g, m);
  }
}

// One inward step from ring `outer` to the next ring toward an apex. The
// octahedron makes the upper and the lower chain's links together, the upper
// pair first at every step, so `pairs` holds one or two (outer, inner) rings.
void AddInwardLinks(std::vector<std::vector<int>>& forward, const std::vector<std::pair<Ring, Ring>>& pairs) {
  const int g = pairs.front().first.g;
  auto link = [&](auto&& step) {
    for (const auto& [R, Rin] : pairs) step(R, Rin);
  };
  for (int l = 0; l <= g; ++l) {
    if (l < g)
      link([&](const Ring& R, const Ring& Rin) {
        forward[R.Id(l, 0)].push_back(Rin.Id(l, 0));
        forward[R.Id(l, g)].push_back(Rin.Id(l, g - 1));
      });
    if (l >= 1)
      link([&](const Ring& R, const Ring& Rin) {
        forward[R.Id(l, 0)].push_back(Rin.Id(l - 1, 0));
        forward[R.Id(l, g)].push_back(Rin.Id(l - 1, g - 1));
      });
  }
  for (int m = 1; m < g; ++m) {
    link([&](const Ring& R, const Ring& Rin) {
      forward[R.Id(0, m)].push_back(Rin.Id(0, m));
      forward[R.Id(g, m)].push_back(Rin.Id(g - 1, m));
    });
    link([&](const Ring& R, const Ring& Rin) {
      forward[R.Id(0, m)].push_back(Rin.Id(0, m - 1));
      forward[R.Id(g, m)].push_back(Rin.Id(g - 1, m - 1));
    });
  }
}

void AddWidestRingLinks(std::vector<std::vector<int>>& forward, const Ring& W) {
  const int G = W.g;
  for (int j = 0; j < G; ++j) {
    forward[W.Id(j, 0)].push_back(W.Id(j + 1, 0));
    forward[W.Id(j, G)].push_back(W.Id(j + 1, G));
    forward[W.Id(0, j)].push_back(W.Id(0, j + 1));
    forward[W.Id(G, j)].push_back(W.Id(G, j + 1));
  }
}

void RequireNotNegative(int value, const char* who, const char* what) {
  if (value < 0)
    throw std::invalid_argument(std::string(who) + ": " + what + " must not be negative (got " +
                                std::to_string(value) + ")");
}

}  // namespace

KnotLIst KnotLIst::CreatePyramid(int heigth, float distance) {
  RequireNotNegative(heigth, "CreatePyramid", "heigth");
  const int h = heigth;
  shapes::CheckKnotCount(2.0 * h * (h - 1.0) + 1, "CreatePyramid");
  std::vector<Vector3> knots;
  std::vector<Ring> rings;
  for (int a = 0; a < h; ++a) {
    const Ring ring{h - 1 - a, static_cast<int>(knots.size())};
    rings.push_back(ring);
    const float y = static_cast<float>(a) * distance - static_cast<float>(h - 1) * 0.5f * distance;
    AddRing(knots, ring.g, y, distance);
  }
  std::vector<std::vector<int>> forward(knots.size());
  for (int a = 0; a + 1 < h; ++a) AddInwardLinks(forward, {{rings[a], rings[a + 1]}});
  if (h > 0) AddWidestRingLinks(forward, rings[0]);
  return shapes::FinishLattice(std::move(knots), std::move(forward));
}

KnotLIst KnotLIst::CreateOctahedron(int heigthOneSide, float distance) {
  RequireNotNegative(heigthOneSide, "CreateOctahedron", "heigthOneSide");
  const int h = heigthOneSide;
  shapes::CheckKnotCount(4.0 * (h - 1.0) * (h - 1.0) + 2, "CreateOctahedron");
  std::vector<Vector3> knots;
  if (h == 0) return shapes::FinishLattice({}, {});
  // Ids: the middle ring, then upper ring 1, lower ring 1, upper ring 2, ...
  // ending with the upper and then the lower apex.
  std::vector<Ring> upper, lower;
  upper.push_back({h - 1, 0});
  AddRing(knots, h - 1, 0.0f, distance);
  lower.push_back(upper.front());
  for (int i = 1; i < h; ++i) {
    const int g = h - 1 - i;
    const float y = static_cast<float>(i) * distance;
    upper.push_back({g, static_cast<int>(knots.size())});
    AddRing(knots, g, y, distance);
    lower.push_back({g, static_cast<int>(knots.size())});
    AddRing(knots, g, -y, distance);
  }
  std::vector<std::vector<int>> forward(knots.size());
  for (int i = 0; i + 1 < h; ++i) AddInwardLinks(forward, {{upper[i], upper[i + 1]}, {lower[i], lower[i + 1]}});
  AddWidestRingLinks(forward, upper.front());
  return shapes::FinishLattice(std::move(knots), std::move(forward));
}

}  // namespace knotwork
