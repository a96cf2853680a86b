// The drawn icons: every one is a recognisable, centred shape of its box.
#include <gtest/gtest.h>

#include "platform/app_icon.h"
#include "platform/icons.h"
#include "platform/vector_canvas.h"

namespace knotwork::platform {
namespace {

TEST(Icons, EveryIconCoversPartOfItsBoxAndStaysInside) {
  constexpr int kSize = 64;
  for (int i = 0; i < static_cast<int>(Icon::Count); ++i) {
    const Icon icon = static_cast<Icon>(i);
    CoverageMask mask(kSize + 16, kSize + 16);
    DrawIcon(mask, icon, 8, 8, kSize);
    float inside = 0, outside = 0;
    for (int y = 0; y < mask.Height(); ++y)
      for (int x = 0; x < mask.Width(); ++x) {
        const bool in = x >= 8 && x < 8 + kSize && y >= 8 && y < 8 + kSize;
        (in ? inside : outside) += mask.At(x, y);
      }
    EXPECT_GT(inside, kSize * kSize * 0.08f) << IconName(icon);
    EXPECT_LT(inside, kSize * kSize * 0.85f) << IconName(icon);
    EXPECT_LT(outside, 1.0f) << IconName(icon);
    EXPECT_EQ(IconByName(IconName(icon)), icon);
  }
  EXPECT_EQ(IconByName("no such icon"), Icon::Count);
}

TEST(Icons, CutsMakeHoles) {
  // The gear's hub and the outline star's middle are empty; the full star's
  // middle is not.
  struct Case {
    Icon icon;
    float expected;
  };
  for (const Case c : {Case{Icon::Settings, 0.0f}, Case{Icon::StarOutline, 0.0f}, Case{Icon::Star, 1.0f}}) {
    CoverageMask mask(100, 100);
    DrawIcon(mask, c.icon, 0, 0, 100);
    EXPECT_NEAR(mask.At(50, 52), c.expected, 0.01f) << IconName(c.icon);
  }
}

TEST(VectorCanvas, EdgesAreAntialiasedAndOverlapsFillOnce) {
  CoverageMask m(10, 10);
  // Two overlapping squares, the second wound the other way round.
  Shape s;
  s.Add(Polygon{{2, 2}, {6.5f, 2}, {6.5f, 6}, {2, 6}});
  s.Add(Polygon{{4, 4}, {4, 8}, {8, 8}, {8, 4}});
  m.Fill(s);
  EXPECT_FLOAT_EQ(m.At(3, 3), 1.0f);
  EXPECT_FLOAT_EQ(m.At(5, 5), 1.0f);   // overlap, not more than full
  EXPECT_NEAR(m.At(6, 3), 0.5f, 0.01f);  // half a pixel covered
  EXPECT_FLOAT_EQ(m.At(9, 1), 0.0f);
}

TEST(AppIcon, RoundedForBrowsersFullBleedForLaunchersThatCropIt) {
  const RgbaImage any = DrawAppIcon(192, false), maskable = DrawAppIcon(192, true);
  EXPECT_LT(any.At(1, 1).a, 0.05f) << "rounded corner left clear";
  EXPECT_GT(maskable.At(1, 1).a, 0.99f) << "maskable icons fill the square";
  for (const RgbaImage* img : {&any, &maskable}) {
    // Opaque inside, and the linked colours are there, not just background.
    EXPECT_GT(img->At(96, 96).a, 0.99f);
    int bright = 0;
    for (int y = 0; y < 192; y += 2)
      for (int x = 0; x < 192; x += 2)
        if (img->At(x, y).r > 0.9f && img->At(x, y).g < 0.5f) ++bright;
    EXPECT_GT(bright, 100) << "the coral line";
  }
  // The maskable one keeps its art inside the middle 80 %.
  for (int i = 0; i < 192; ++i) {
    const Vector4 edge = maskable.At(i, 10);
    EXPECT_LT(edge.r, 0.3f) << "art at the cropped edge, column " << i;
  }
}

}  // namespace
}  // namespace knotwork::platform
