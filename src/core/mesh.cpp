/*
 * Keeps a triangle mesh consistent while it is filled, derived from and compacted. Vertices go in
 * first, because triangles, normals and texture coordinates are checked against the current vertex
 * count. Each setter validates before it moves its argument in, so a throw leaves the mesh as it
 * was. RecalculateNormals and Optimize then rely on those checks and index the arrays without
 * testing bounds.
 */
#include "core/mesh.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace knotwork {

void MeshData::Clear() {
  vertices_.clear();
  triangles_.clear();
  normals_.clear();
  uv_.clear();
}

void MeshData::SetVertices(std::vector<Vector3> vertices) {
  // Stored indices are never negative, since SetTriangles rejects those, so the cast to size_t is
  // exact. To shrink a mesh below its present indices, clear or replace the triangles first.
  for (int index : triangles_)
    if (static_cast<size_t>(index) >= vertices.size())
      throw std::out_of_range("MeshData::SetVertices: the triangles address vertex " + std::to_string(index) +
                              " but only " + std::to_string(vertices.size()) + " vertices are given");
  vertices_ = std::move(vertices);
  if (normals_.size() != vertices_.size()) normals_.clear();
  if (uv_.size() != vertices_.size()) uv_.clear();
}

void MeshData::SetTriangles(std::vector<int> triangles) {
  if (triangles.size() % 3 != 0)
    throw std::invalid_argument("MeshData::SetTriangles: " + std::to_string(triangles.size()) +
                                " indices do not make whole triangles");
  for (int index : triangles)
    if (index < 0 || static_cast<size_t>(index) >= vertices_.size())
      throw std::out_of_range("MeshData::SetTriangles: index " + std::to_string(index) + " is outside the " +
                              std::to_string(vertices_.size()) + " vertices");
  triangles_ = std::move(triangles);
}

void MeshData::SetNormals(std::vector<Vector3> normals) {
  if (!normals.empty() && normals.size() != vertices_.size())
    throw std::invalid_argument("MeshData::SetNormals: " + std::to_string(normals.size()) + " normals for " +
                                std::to_string(vertices_.size()) + " vertices");
  normals_ = std::move(normals);
}

void MeshData::SetUv(std::vector<Vector2> uv) {
  if (!uv.empty() && uv.size() != vertices_.size())
    throw std::invalid_argument("MeshData::SetUv: " + std::to_string(uv.size()) + " texture coordinates for " +
                                std::to_string(vertices_.size()) + " vertices");
  uv_ = std::move(uv);
}

void MeshData::RecalculateNormals() {
  std::vector<Vector3> sums(vertices_.size(), Vector3(0.0f));
  for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    const int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
    // Left unnormalised on purpose: the cross product's length is twice the triangle's area, which
    // gives larger faces their greater weight in the sums.
    const Vector3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    sums[a] += face;
    sums[b] += face;
    sums[c] += face;
  }
  for (Vector3& n : sums) {
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Zero (unused or degenerate) and overflowed sums have no direction.
    n = (length > 0.0f && std::isfinite(length)) ? n / length : Vector3(0.0f);
  }
  normals_ = std::move(sums);
}

void MeshData::Optimize() {
  std::vector<int> kept;
  kept.reserve(triangles_.size());
  for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
    const int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
    if (a == b || b == c || a == c) continue;
    kept.insert(kept.end(), {a, b, c});
  }

  // Maps old vertex indices to new ones: -1 means unused, 0 marks a used vertex until the next
  // loop numbers it. With four vertices and one kept triangle 0, 2, 3 the table goes from 0, -1,
  // 0, 0 to 0, -1, 1, 2, and next ends at 3.
  std::vector<int> newIndex(vertices_.size(), -1);
  for (int index : kept) newIndex[index] = 0;
  int next = 0;
  for (int& slot : newIndex)
    if (slot == 0) slot = next++;

  // If every vertex is used, the numbering is the identity and the arrays can stay as they are.
  if (static_cast<size_t>(next) != vertices_.size()) {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    vertices.reserve(next);
    for (size_t v = 0; v < vertices_.size(); ++v) {
      if (newIndex[v] < 0) continue;
      vertices.push_back(vertices_[v]);
      if (HasNormals()) normals.push_back(normals_[v]);
      if (HasUv()) uv.push_back(uv_[v]);
    }
    for (int& index : kept) index = newIndex[index];
    // Replaced only after the copy loop, because HasNormals and HasUv compare against the old
    // vertex count.
    vertices_ = std::move(vertices);
    normals_ = std::move(normals);
    uv_ = std::move(uv);
  }
  triangles_ = std::move(kept);
  vertices_.shrink_to_fit();
  triangles_.shrink_to_fit();
  normals_.shrink_to_fit();
  uv_.shrink_to_fit();
}

}  // namespace knotwork
