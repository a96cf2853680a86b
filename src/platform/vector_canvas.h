#pragma once
// A small software rasteriser for the game's drawn shapes: the interface
// icons (baked into a texture at start) and the installable app's icons
// (written as PNG files by the build). Shapes are polygons filled with
// exact horizontal coverage over several sub-scanlines per pixel, so edges
// are smooth at any size without image files.
#include <cstdint>
#include <string>
#include <vector>

#include "core/vector.h"

namespace knotwork::platform {

using Polygon = std::vector<Vector2>;

// A shape: polygons whose union is filled (orientation does not matter).
struct Shape {
  std::vector<Polygon> polygons;
  Shape& Add(Polygon p) { polygons.push_back(std::move(p)); return *this; }
  Shape& Add(const Shape& s) {
    polygons.insert(polygons.end(), s.polygons.begin(), s.polygons.end());
    return *this;
  }
};

namespace shapes {
Polygon Circle(Vector2 center, float radius, int segments = 0);
Polygon RoundedRect(Vector2 min, Vector2 max, float radius);
Polygon Star(Vector2 center, float outer, float inner, int points = 5, float rotation = 0);
// A polyline drawn with a round pen.
Shape Stroke(const std::vector<Vector2>& points, float width, bool closed = false);
// An arc from angle a0 to a1 (radians, counter-clockwise) as a polyline.
std::vector<Vector2> Arc(Vector2 center, float radius, float a0, float a1, int segments = 32);
Polygon Transformed(const Polygon& p, Vector2 offset, float scale, float rotation = 0);
}  // namespace shapes

// Coverage in [0, 1] per pixel; y grows downwards (image rows).
class CoverageMask {
 public:
  CoverageMask(int width, int height);
  int Width() const { return w_; }
  int Height() const { return h_; }
  float At(int x, int y) const { return cov_[static_cast<size_t>(y) * w_ + x]; }

  void Fill(const Shape& shape);      // union
  void Subtract(const Shape& shape);  // cut holes
  void Clear();

 private:
  std::vector<float> Rasterize(const Shape& shape) const;
  int w_, h_;
  std::vector<float> cov_;
};

// Straight (not premultiplied) RGBA8 image.
class RgbaImage {
 public:
  RgbaImage(int width, int height, Vector4 fill = {0, 0, 0, 0});
  int Width() const { return w_; }
  int Height() const { return h_; }
  const std::vector<uint8_t>& Pixels() const { return px_; }
  Vector4 At(int x, int y) const;
  // Paints `color` through the mask (source-over).
  void Composite(const CoverageMask& mask, Vector4 color);
  // Vertical gradient from top to bottom colour inside the mask.
  void CompositeGradient(const CoverageMask& mask, Vector4 top, Vector4 bottom);
  bool WritePng(const std::string& path) const;

 private:
  void Blend(int x, int y, Vector4 c, float coverage);
  int w_, h_;
  std::vector<uint8_t> px_;
};

}  // namespace knotwork::platform
