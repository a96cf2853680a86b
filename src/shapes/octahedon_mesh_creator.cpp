/*
 * Builds eight separate facets from four corners in the y = 0 plane and two apexes, repeating the
 * points so that each facet keeps its own normal.
 */
#include "shapes/octahedon_mesh_creator.h"

namespace knotwork {

MeshData OctahedonMeshCreator::CreateMesh(int heigth, float distance) {
  const float lo = static_cast<float>(1 - heigth) * 0.5f * distance;
  const float hi = static_cast<float>(heigth - 1) * 0.5f * distance;
  const Vector3 p0(lo, 0.0f, lo), p1(hi, 0.0f, lo), p2(hi, 0.0f, hi), p3(lo, 0.0f, hi);
  // The apex is twice as far out as the square's half-width: heigth 3 at distance 1 gives corners
  // at ±1 and an apex at 2. The 1 to 2 ratio in the facet normals depends on this.
  const Vector3 p4(0.0f, static_cast<float>(heigth - 1) * distance, 0.0f);
  const Vector3 p5(0.0f, static_cast<float>(1 - heigth) * distance, 0.0f);

  // One facet per triangle, each with its own (unnormalised) face normal.
  struct Face {
    Vector3 a, b, c, normal;
  };
  const Face faces[8] = {
      {p0, p1, p4, {0, 1, -2}}, {p1, p2, p4, {2, 1, 0}},   {p2, p3, p4, {0, 1, 2}},   {p3, p0, p4, {-2, 1, 0}},
      {p0, p1, p5, {0, -1, -2}}, {p1, p2, p5, {2, -1, 0}}, {p2, p3, p5, {0, -1, 2}}, {p3, p0, p5, {-2, -1, 0}},
  };
  std::vector<Vector3> vertices, normals;
  for (const Face& f : faces) {
    vertices.insert(vertices.end(), {f.a, f.b, f.c});
    normals.insert(normals.end(), {f.normal, f.normal, f.normal});
  }
  MeshData mesh;
  mesh.Clear();
  mesh.SetVertices(std::move(vertices));
  // The upper four facets are listed backwards and the lower four forwards, since mirroring in y
  // reverses the turn.
  mesh.SetTriangles({2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23});
  mesh.SetNormals(std::move(normals));
  mesh.Optimize();
  return mesh;
}

}  // namespace knotwork
