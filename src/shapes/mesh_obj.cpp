/*
 * Builds the whole text in one string: header, object name, positions, optional texture
 * coordinates and normals, then faces. Faces come last and refer to the earlier lines by position,
 * so each list is written in mesh order.
 */
#include "shapes/mesh_obj.h"

#include <charconv>

namespace knotwork {

namespace {

void AppendFloat(std::string& out, float f) {
  char buffer[32];
  // Without a precision argument, to_chars writes the shortest text that reads back as the same
  // float, and it ignores the locale.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, f);
  out.push_back(' ');
  out.append(buffer, result.ptr);
}

void AppendIndex(std::string& out, int index, bool uv, bool normal) {
  const std::string one = std::to_string(index + 1);
  out += ' ' + one;
  // One index serves position, texture coordinate and normal. Index 4 gives 5/5/5 with both
  // extras, 5//5 with normals only, 5/5 with texture coordinates only, and plain 5 with neither.
  if (uv || normal) out += '/' + (uv ? one : std::string());
  if (normal) out += '/' + one;
}

}  // namespace

std::string MeshToObj(const MeshData& mesh, std::string_view objectName) {
  std::string out = "# knotwork surface mesh: " + std::to_string(mesh.VertexCount()) + " vertices, " +
                    std::to_string(mesh.TriangleCount()) + " triangles\n";
  out += "o ";
  out += objectName;
  out += '\n';
  for (const Vector3& v : mesh.Vertices()) {
    out += 'v';
    AppendFloat(out, v.x);
    AppendFloat(out, v.y);
    AppendFloat(out, v.z);
    out += '\n';
  }
  const bool uv = mesh.HasUv(), normals = mesh.HasNormals();
  if (uv)
    for (const Vector2& t : mesh.Uv()) {
      out += "vt";
      AppendFloat(out, t.x);
      AppendFloat(out, t.y);
      out += '\n';
    }
  if (normals)
    for (const Vector3& n : mesh.Normals()) {
      out += "vn";
      AppendFloat(out, n.x);
      AppendFloat(out, n.y);
      AppendFloat(out, n.z);
      out += '\n';
    }
  const auto& t = mesh.Triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    out += 'f';
    for (size_t k = 0; k < 3; ++k) AppendIndex(out, t[i + k], uv, normals);
    out += '\n';
  }
  return out;
}

}  // namespace knotwork
