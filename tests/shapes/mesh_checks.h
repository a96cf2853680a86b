#pragma once
// Geometry checks for surface meshes, shared by the mesh tests.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <utility>

#include "core/mesh.h"

namespace knotwork::testing {

inline Vector3 FaceCross(const MeshData& m, size_t t) {
  const auto& v = m.Vertices();
  const auto& i = m.Triangles();
  return glm::cross(v[i[3 * t + 1]] - v[i[3 * t]], v[i[3 * t + 2]] - v[i[3 * t]]);
}

inline Vector3 FaceCentre(const MeshData& m, size_t t) {
  const auto& v = m.Vertices();
  const auto& i = m.Triangles();
  return (v[i[3 * t]] + v[i[3 * t + 1]] + v[i[3 * t + 2]]) / 3.0f;
}

// Every triangle's (b - a) × (c - a) points along `outward(triangle index,
// centre of the triangle)`, and along the stored normals where the mesh has
// them.
using Outward = std::function<Vector3(size_t, Vector3)>;
inline ::testing::AssertionResult FacesOutward(const MeshData& m, const Outward& outward) {
  for (size_t t = 0; t < m.TriangleCount(); ++t) {
    const Vector3 cross = FaceCross(m, t);
    if (!(glm::dot(cross, outward(t, FaceCentre(m, t))) > 0))
      return ::testing::AssertionFailure() << "triangle " << t << " faces inward";
    if (m.HasNormals())
      for (int k = 0; k < 3; ++k)
        if (!(glm::dot(cross, m.Normals()[m.Triangles()[3 * t + k]]) > 0))
          return ::testing::AssertionFailure() << "triangle " << t << " turns against its normals";
  }
  return ::testing::AssertionSuccess();
}

// Outward for a convex body: away from the mean of its vertices.
inline Outward AwayFromCentre(const MeshData& m) {
  Vector3 centre(0);
  for (const Vector3& v : m.Vertices()) centre += v;
  centre /= static_cast<float>(m.VertexCount());
  return [centre](size_t, Vector3 p) { return p - centre; };
}

// Closed and consistently wound: every edge, matched by the positions of its
// ends (facets have their own vertex copies), is used once in each direction.
inline ::testing::AssertionResult IsClosed(const MeshData& m) {
  using Key = std::array<float, 3>;
  auto key = [&](int i) {
    const Vector3 v = m.Vertices()[i];
    return Key{v.x, v.y, v.z};
  };
  std::map<std::pair<Key, Key>, int> directed;
  const auto& t = m.Triangles();
  for (size_t f = 0; f + 2 < t.size(); f += 3)
    for (int e = 0; e < 3; ++e) ++directed[{key(t[f + e]), key(t[f + (e + 1) % 3])}];
  for (const auto& [edge, count] : directed) {
    auto back = directed.find({edge.second, edge.first});
    if (count != 1 || back == directed.end() || back->second != 1)
      return ::testing::AssertionFailure() << "an edge is used " << count << " times one way and "
                                           << (back == directed.end() ? 0 : back->second) << " times the other";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace knotwork::testing
