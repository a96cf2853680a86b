/*
 * Builds the icon in layers, each rasterised into a coverage mask and then composited onto one
 * image. The gradient backdrop comes first, then the faint grid, then the coloured lines with
 * their end discs, so later layers cover earlier ones. Lengths are fractions of the size, which
 * lets one design serve every resolution.
 */
#include "platform/app_icon.h"

#include <vector>

namespace knotwork::platform {

RgbaImage DrawAppIcon(int size, bool maskable) {
  const float s = static_cast<float>(size);
  RgbaImage img(size, size);
  CoverageMask bg(size, size);
  Shape back;
  if (maskable) back.Add(Polygon{{0, 0}, {s, 0}, {s, s}, {0, s}});
  else back.Add(shapes::RoundedRect({0, 0}, {s, s}, s * 0.22f));
  bg.Fill(back);
  img.CompositeGradient(bg, {0.16f, 0.18f, 0.27f, 1}, {0.07f, 0.08f, 0.12f, 1});

  // A 4 by 4 grid of knots inside the safe area.
  const float inset = maskable ? 0.27f : 0.2f;
  // Four knots span three steps. At size 512 the plain icon has knots from 102.4 to 409.6, the
  // maskable one from 138.24 to 373.76.
  const float step = s * (1 - 2 * inset) / 3;
  auto at = [&](int gx, int gy) { return Vector2(s * inset + gx * step, s * inset + gy * step); };

  // Rods and knots share one mask so that the 45 % tint is blended once where they overlap.
  CoverageMask grid(size, size);
  Shape rods;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      if (x < 3) rods.Add(shapes::Stroke({at(x, y), at(x + 1, y)}, s * 0.018f));
      if (y < 3) rods.Add(shapes::Stroke({at(x, y), at(x, y + 1)}, s * 0.018f));
      rods.Add(shapes::Circle(at(x, y), s * 0.03f));
    }
  grid.Fill(rods);
  img.Composite(grid, {0.55f, 0.6f, 0.75f, 0.45f});

  struct Line {
    std::vector<glm::ivec2> cells;
    Vector4 color;
  };
  const Line lines[] = {
      {{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}, {3, 0}}, {1.0f, 0.42f, 0.42f, 1}},
      {{{0, 2}, {0, 3}, {1, 3}, {2, 3}}, {0.31f, 0.8f, 0.77f, 1}},
      {{{1, 2}, {2, 2}, {3, 2}, {3, 3}}, {1.0f, 0.82f, 0.4f, 1}},
  };
  for (const Line& l : lines) {
    std::vector<Vector2> pts;
    for (auto c : l.cells) pts.push_back(at(c.x, c.y));
    CoverageMask m(size, size);
    Shape sh = shapes::Stroke(pts, s * 0.05f);
    sh.Add(shapes::Circle(pts.front(), s * 0.07f));
    sh.Add(shapes::Circle(pts.back(), s * 0.07f));
    m.Fill(sh);
    img.Composite(m, l.color);
  }
  return img;
}

}  // namespace knotwork::platform
