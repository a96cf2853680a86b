#pragma once
// MeshData: a triangle mesh as a plain value, with no tie to any renderer.
//
// The surface mesh builders of shapes/ fill one, the level records carry one,
// and the engine's mesh holder takes it over to draw it and to use it as the
// touch collider. It holds what a triangle mesh needs and nothing more:
//   - vertex positions,
//   - one triangle index list (three indices per triangle, one sub-mesh),
//   - optionally a normal per vertex,
//   - optionally a texture coordinate per vertex (channel 0).
//
// The setters keep the value consistent: triangles never address a vertex
// that does not exist, and normals and texture coordinates are either absent
// or one per vertex. A call that would break that throws and changes nothing.
#include <cstddef>
#include <vector>

#include "core/vector.h"

namespace knotwork {

class MeshData {
 public:
  MeshData() = default;

  const std::vector<Vector3>& Vertices() const { return vertices_; }
  const std::vector<int>& Triangles() const { return triangles_; }
  const std::vector<Vector3>& Normals() const { return normals_; }
  const std::vector<Vector2>& Uv() const { return uv_; }

  size_t VertexCount() const { return vertices_.size(); }
  size_t TriangleCount() const { return triangles_.size() / 3; }
  bool HasNormals() const { return !normals_.empty() && normals_.size() == vertices_.size(); }
  bool HasUv() const { return !uv_.empty() && uv_.size() == vertices_.size(); }

  // Drops everything: vertices, triangles, normals and texture coordinates.
  void Clear();

  // Throws std::out_of_range when the current triangles address a vertex
  // beyond the new count. Normals and texture coordinates whose count no
  // longer matches are dropped (they described other vertices).
  void SetVertices(std::vector<Vector3> vertices);

  // Throws std::invalid_argument when the count is not a multiple of three,
  // std::out_of_range when an index is negative or not below VertexCount().
  void SetTriangles(std::vector<int> triangles);

  // Both throw std::invalid_argument unless the count is 0 (none) or
  // VertexCount().
  void SetNormals(std::vector<Vector3> normals);
  void SetUv(std::vector<Vector2> uv);

  // Smooth normals from the triangles: every vertex gets the normalised sum
  // of the face normals (b - a) × (c - a) of the triangles that use it, so
  // larger faces weigh more. Vertices are not merged by position: a mesh that
  // gives every facet its own vertices comes out flat-shaded. A vertex that no
  // triangle (or only degenerate ones) uses gets the zero vector.
  void RecalculateNormals();

  // Prepares the mesh for drawing without changing its surface: triangles
  // that repeat an index (no area) are dropped, vertices that no triangle
  // uses are removed and the rest renumbered in their original order, and
  // spare capacity is released. The order of the remaining vertices and
  // triangles is kept: level meshes are built so that vertex i is a known
  // corner, and tools and tests address them by index.
  void Optimize();

  bool operator==(const MeshData& other) const = default;

 private:
  std::vector<Vector3> vertices_;
  std::vector<int> triangles_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
};

}  // namespace knotwork
