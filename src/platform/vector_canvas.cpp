/*
 * Draws antialiased shapes in software. The shape helpers produce polygons, CoverageMask turns
 * them into a coverage value per pixel, and RgbaImage paints a colour or gradient through that
 * mask. Fill and Subtract build on what the mask already holds, so their order matters, and a mask
 * reused for another drawing needs Clear first. Painting leaves the mask unchanged.
 */
#include "platform/vector_canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/image_file.h"

namespace knotwork::platform {

namespace shapes {

// Without a segment count the radius decides: 10 gives the minimum of 24, 40 gives 60 and 100 is
// capped at 128. The first point is not repeated, since Rasterize closes every polygon itself.
Polygon Circle(Vector2 c, float r, int segments) {
  if (segments <= 0) segments = std::clamp(static_cast<int>(r * 1.5f), 24, 128);
  Polygon p;
  p.reserve(segments);
  for (int i = 0; i < segments; ++i) {
    const float a = 6.2831853f * i / segments;
    p.push_back(c + Vector2(std::cos(a), std::sin(a)) * r);
  }
  return p;
}

// The radius is cut to half the shorter side, so a 20 x 10 box asked for 8 gets 5. Each corner
// adds a quarter circle of 11 points, and the straight sides are the joins between them. The
// centres must stay in this order to match the starting angles, or the outline would cross itself.
Polygon RoundedRect(Vector2 mn, Vector2 mx, float r) {
  r = std::min({r, (mx.x - mn.x) * 0.5f, (mx.y - mn.y) * 0.5f});
  Polygon p;
  const Vector2 centers[4] = {{mx.x - r, mn.y + r}, {mx.x - r, mx.y - r}, {mn.x + r, mx.y - r}, {mn.x + r, mn.y + r}};
  const int per = 10;
  for (int k = 0; k < 4; ++k) {
    const float a0 = -1.5707963f + k * 1.5707963f;
    for (int i = 0; i <= per; ++i) {
      const float a = a0 + 1.5707963f * i / per;
      p.push_back(centers[k] + Vector2(std::cos(a), std::sin(a)) * r);
    }
  }
  return p;
}

// Outer and inner points alternate at equal angles: five points make ten vertices, 36 degrees
// apart.
Polygon Star(Vector2 c, float outer, float inner, int points, float rotation) {
  Polygon p;
  for (int i = 0; i < points * 2; ++i) {
    const float a = rotation + 3.14159265f * i / points - 1.5707963f;
    const float r = (i % 2 == 0) ? outer : inner;
    // y grows downwards in images: the first point is at the top.
    p.push_back(c + Vector2(std::cos(a), std::sin(a)) * r);
  }
  return p;
}

// Both ends are included, so there is one more point than segments. segments must be at least 1,
// as the angle divides by it.
std::vector<Vector2> Arc(Vector2 c, float r, float a0, float a1, int segments) {
  std::vector<Vector2> pts;
  for (int i = 0; i <= segments; ++i) {
    const float a = a0 + (a1 - a0) * i / segments;
    pts.push_back(c + Vector2(std::cos(a), std::sin(a)) * r);
  }
  return pts;
}

// Each segment becomes a rectangle and each point a disc, which makes the round ends and joins.
// The pieces overlap freely because Rasterize fills their union. A closed line gets one more
// segment, from the last point back to the first.
Shape Stroke(const std::vector<Vector2>& pts, float width, bool closed) {
  Shape s;
  const float h = width * 0.5f;
  const size_t n = pts.size();
  // Also keeps n - 1 from wrapping around. A single open point has no segments and comes out as a
  // dot.
  if (n == 0) return s;
  const size_t segs = closed ? n : n - 1;
  for (size_t i = 0; i < segs; ++i) {
    const Vector2 a = pts[i], b = pts[(i + 1) % n];
    Vector2 d = b - a;
    const float len = glm::length(d);
    // Coinciding points have no direction to divide out; their discs still cover the spot.
    if (len < 1e-6f) continue;
    d /= len;
    const Vector2 nrm(-d.y * h, d.x * h);
    s.Add(Polygon{a + nrm, b + nrm, b - nrm, a - nrm});
  }
  for (const Vector2& p : pts) s.Add(Circle(p, h, std::clamp(static_cast<int>(h * 3), 12, 64)));
  return s;
}

// Scales and rotates about the origin, then moves by offset, so p should be drawn around (0, 0) to
// turn in place.
Polygon Transformed(const Polygon& p, Vector2 offset, float scale, float rotation) {
  const float c = std::cos(rotation), sn = std::sin(rotation);
  Polygon out;
  out.reserve(p.size());
  for (const Vector2& v : p) out.push_back(offset + Vector2(c * v.x - sn * v.y, sn * v.x + c * v.y) * scale);
  return out;
}

}  // namespace shapes

CoverageMask::CoverageMask(int width, int height)
    : w_(width), h_(height), cov_(static_cast<size_t>(width) * height, 0.0f) {}

void CoverageMask::Clear() { std::fill(cov_.begin(), cov_.end(), 0.0f); }

std::vector<float> CoverageMask::Rasterize(const Shape& shape) const {
  // Non-zero winding over all polygons after giving every one the same
  // orientation: overlapping parts of one shape then fill once, exactly.
  struct Edge {
    float x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  for (const Polygon& poly : shape.polygons) {
    if (poly.size() < 3) continue;
    float area = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
      const Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
      // Sums to twice the signed area; its sign tells the orientation.
      area += a.x * b.y - b.x * a.y;
    }
    const bool flip = area < 0;
    for (size_t i = 0; i < poly.size(); ++i) {
      Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
      if (flip) std::swap(a, b);
      // A level edge is never crossed by a scanline and would divide by zero in the interpolation
      // below.
      if (a.y == b.y) continue;
      // Edges are stored with y0 < y1, and dir remembers which way they ran.
      if (a.y < b.y) edges.push_back({a.x, a.y, b.x, b.y, 1});
      else edges.push_back({b.x, b.y, a.x, a.y, -1});
    }
  }
  std::vector<float> out(cov_.size(), 0.0f);
  constexpr int kSub = 5;  // sub-scanlines per pixel row
  struct Crossing {
    float x;
    int dir;
  };
  std::vector<Crossing> xs;
  std::vector<float> row(static_cast<size_t>(w_) + 2);
  for (int y = 0; y < h_; ++y) {
    std::fill(row.begin(), row.end(), 0.0f);
    bool any = false;
    for (int s = 0; s < kSub; ++s) {
      // Samples lie at the middle of each fifth of the row: 0.1, 0.3, 0.5, 0.7 and 0.9.
      const float sy = y + (s + 0.5f) / kSub;
      xs.clear();
      for (const Edge& e : edges) {
        // The lower end is left out, so a vertex shared by two edges of one side counts once.
        if (sy < e.y0 || sy >= e.y1) continue;
        const float t = (sy - e.y0) / (e.y1 - e.y0);
        xs.push_back({e.x0 + (e.x1 - e.x0) * t, e.dir});
      }
      if (xs.size() < 2) continue;
      std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
      int winding = 0;
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        // Overlapping spans 2 to 6 and 4 to 8 give windings of 1, 2 and 1 in size, so 2 to 8 is
        // filled once.
        winding += xs[i].dir;
        if (winding == 0) continue;
        // Span [x0, x1) is inside: add exact horizontal coverage.
        const float x0 = std::clamp(xs[i].x, 0.0f, static_cast<float>(w_));
        const float x1 = std::clamp(xs[i + 1].x, 0.0f, static_cast<float>(w_));
        if (x1 <= x0) continue;
        any = true;
        // A span from 2.25 to 4.5 adds 0.75 to pixel 2, 1 to pixel 3 and 0.5 to pixel 4.
        const int i0 = static_cast<int>(x0), i1 = static_cast<int>(x1);
        if (i0 == i1) {
          row[i0] += (x1 - x0);
        } else {
          row[i0] += (i0 + 1) - x0;
          for (int k = i0 + 1; k < i1; ++k) row[k] += 1.0f;
          if (i1 < w_) row[i1] += x1 - i1;
        }
      }
    }
    if (!any) continue;
    for (int x = 0; x < w_; ++x)
      out[static_cast<size_t>(y) * w_ + x] = std::min(1.0f, row[x] / kSub);
  }
  return out;
}

// Two halves combine to 0.75, never above 1. Shapes that share an edge belong in one Shape,
// because separate calls would leave a faint seam there.
void CoverageMask::Fill(const Shape& shape) {
  const auto c = Rasterize(shape);
  for (size_t i = 0; i < cov_.size(); ++i) cov_[i] = cov_[i] + c[i] - cov_[i] * c[i];
}

void CoverageMask::Subtract(const Shape& shape) {
  const auto c = Rasterize(shape);
  for (size_t i = 0; i < cov_.size(); ++i) cov_[i] *= 1.0f - c[i];
}

RgbaImage::RgbaImage(int width, int height, Vector4 fill) : w_(width), h_(height) {
  px_.resize(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < px_.size(); i += 4)
    for (int k = 0; k < 4; ++k) px_[i + k] = static_cast<uint8_t>(std::lround(std::clamp(fill[k], 0.0f, 1.0f) * 255));
}

// The position is not checked; it must lie inside the image.
Vector4 RgbaImage::At(int x, int y) const {
  const size_t i = (static_cast<size_t>(y) * w_ + x) * 4;
  return Vector4(px_[i], px_[i + 1], px_[i + 2], px_[i + 3]) / 255.0f;
}

// Source-over with straight alpha. Dividing by the resulting alpha keeps edge colours pure: opaque
// red at coverage 0.5 over a transparent pixel stays full red with alpha 0.5, rather than turning
// dark.
void RgbaImage::Blend(int x, int y, Vector4 c, float coverage) {
  const float sa = c.a * coverage;
  if (sa <= 0) return;
  const size_t i = (static_cast<size_t>(y) * w_ + x) * 4;
  const Vector4 d = Vector4(px_[i], px_[i + 1], px_[i + 2], px_[i + 3]) / 255.0f;
  const float oa = sa + d.a * (1 - sa);
  Vector3 rgb(0);
  if (oa > 0) rgb = (Vector3(c) * sa + Vector3(d) * d.a * (1 - sa)) / oa;
  const Vector4 o(rgb, oa);
  for (int k = 0; k < 4; ++k) px_[i + k] = static_cast<uint8_t>(std::lround(std::clamp(o[k], 0.0f, 1.0f) * 255));
}

// Mask and image are aligned at the top left, and only their common area is painted.
void RgbaImage::Composite(const CoverageMask& mask, Vector4 color) {
  for (int y = 0; y < h_ && y < mask.Height(); ++y)
    for (int x = 0; x < w_ && x < mask.Width(); ++x) Blend(x, y, color, mask.At(x, y));
}

void RgbaImage::CompositeGradient(const CoverageMask& mask, Vector4 top, Vector4 bottom) {
  for (int y = 0; y < h_ && y < mask.Height(); ++y) {
    // The gradient spans the whole image height, not the mask's shape: row 0 is top and the last
    // row bottom. A single row uses top.
    const Vector4 c = glm::mix(top, bottom, h_ > 1 ? static_cast<float>(y) / (h_ - 1) : 0.0f);
    for (int x = 0; x < w_ && x < mask.Width(); ++x) Blend(x, y, c, mask.At(x, y));
  }
}

bool RgbaImage::WritePng(const std::string& path) const { return WritePngFile(path, w_, h_, 4, px_.data()); }

}  // namespace knotwork::platform
