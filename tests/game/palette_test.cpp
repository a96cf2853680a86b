// The colour-blind-safe palette, checked the way such palettes are checked:
// every colour pushed through a simulation of protan, deutan and tritan
// vision (the Machado, Oliveira and Fernandes matrices at full severity, on
// linear RGB) must stay clearly apart from the others and from the
// uncoloured knots, by CIE76 distance in CIELAB.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "game/palette.h"

namespace knotwork::game {
namespace {

using Mat = std::array<std::array<double, 3>, 3>;
using Rgb = std::array<double, 3>;

struct Vision {
  const char* name;
  Mat m;
};
const Vision kVisions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// sRGB colour -> simulated -> CIELAB (D65).
Rgb Lab(const engine::Color& c, const Mat& m) {
  const Rgb lin{ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
  Rgb s{};
  for (int i = 0; i < 3; ++i) s[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
  const double x = (0.4124 * s[0] + 0.3576 * s[1] + 0.1805 * s[2]) / 0.95047;
  const double y = 0.2126 * s[0] + 0.7152 * s[1] + 0.0722 * s[2];
  const double z = (0.0193 * s[0] + 0.1192 * s[1] + 0.9505 * s[2]) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Distance(const engine::Color& a, const engine::Color& b, const Mat& m) {
  const Rgb p = Lab(a, m), q = Lab(b, m);
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// The smallest distance between two of the first `colors` line colours, and
// between any line colour and the uncoloured knot, under one vision.
struct Closest {
  double pair, toUncoloured;
  std::string which;
};
Closest Check(engine::Color (*colorOf)(int), int colors, const Mat& m) {
  Closest out{1e9, 1e9, ""};
  for (int a = 1; a <= colors; ++a) {
    out.toUncoloured = std::min(out.toUncoloured, Distance(colorOf(a), colorOf(0), m));
    for (int b = 1; b < a; ++b) {
      const double d = Distance(colorOf(a), colorOf(b), m);
      if (d < out.pair) {
        out.pair = d;
        out.which = std::to_string(b) + " and " + std::to_string(a);
      }
    }
  }
  return out;
}

// Apart enough to tell at a glance on a small knot.
constexpr double kApart = 15;
constexpr double kApartFromUncoloured = 25;

TEST(SafePalette, EveryColourStaysApartUnderEveryKindOfColourBlindness) {
  for (const Vision& v : kVisions) {
    const Closest c = Check(SafePaletteColor, kSafeDistinctColors, v.m);
    EXPECT_GE(c.pair, kApart) << v.name << ": colours " << c.which;
    // Beyond the eighth the colours repeat (the numbers on the end knots
    // tell those apart), but none comes near the uncoloured knots.
    EXPECT_GE(Check(SafePaletteColor, kPaletteSize - 1, v.m).toUncoloured, kApartFromUncoloured) << v.name;
  }
}

TEST(SafePalette, TheSameCheckRejectsTheClassicPalette) {
  // What the check is for: red and green of the classic look run together
  // for a deutan eye.
  EXPECT_GE(Check(PaletteColor, 8, kVisions[0].m).pair, kApart) << "apart for normal vision";
  EXPECT_LT(Check(PaletteColor, 8, kVisions[2].m).pair, kApart) << "but not under deuteranopia";
}

}  // namespace
}  // namespace knotwork::game
