#include "game/palette.h"

#include <array>
#include <cmath>
#include <string>

namespace knotwork::game {

namespace {
// Hand-picked first: the colours most puzzles use should be the easiest to
// tell apart.
constexpr std::array<engine::Color, 16> kChosen{{
    {0.55f, 0.57f, 0.60f, 1},  // 0: uncoloured
    {0.96f, 0.26f, 0.21f, 1},  // red
    {0.13f, 0.59f, 0.95f, 1},  // blue
    {0.30f, 0.85f, 0.39f, 1},  // green
    {1.00f, 0.84f, 0.00f, 1},  // yellow
    {0.67f, 0.28f, 0.93f, 1},  // purple
    {1.00f, 0.55f, 0.00f, 1},  // orange
    {0.00f, 0.90f, 0.90f, 1},  // cyan
    {1.00f, 0.42f, 0.72f, 1},  // pink
    {0.74f, 1.00f, 0.22f, 1},  // lime
    {0.72f, 0.47f, 0.28f, 1},  // brown
    {0.00f, 0.63f, 0.56f, 1},  // teal
    {0.96f, 0.96f, 0.96f, 1},  // white
    {0.36f, 0.42f, 1.00f, 1},  // indigo
    {0.85f, 0.10f, 0.55f, 1},  // magenta
    {0.60f, 0.80f, 1.00f, 1},  // sky
}};

engine::Color Hsv(float h, float s, float v) {
  const float c = v * s;
  const float hp = std::fmod(h * 6.0f, 6.0f);
  const float x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
  float r = 0, g = 0, b = 0;
  if (hp < 1) r = c, g = x;
  else if (hp < 2) r = x, g = c;
  else if (hp < 3) g = c, b = x;
  else if (hp < 4) g = x, b = c;
  else if (hp < 5) r = x, b = c;
  else r = c, b = x;
  const float m = v - c;
  return {r + m, g + m, b + m, 1};
}
}  // namespace

engine::Color PaletteColor(int c) {
  if (c >= 0 && c < static_cast<int>(kChosen.size())) return kChosen[static_cast<size_t>(c)];
  // Beyond the chosen ones: hues a golden angle apart, alternating brightness.
  const float h = std::fmod(0.07f + 0.618034f * static_cast<float>(c), 1.0f);
  return Hsv(h, c % 2 ? 0.75f : 0.95f, c % 3 ? 0.95f : 0.8f);
}

engine::MaterialRef PaletteMaterial(int c, bool seeThrough, engine::MaterialKind kind, float emission,
                                    engine::Color (*colorOf)(int)) {
  engine::Color col = colorOf(c);
  if (seeThrough) col.a = 0.22f;
  auto m = std::make_shared<engine::Material>((seeThrough ? "see-through colour " : "colour ") + std::to_string(c), col,
                                              seeThrough, kind);
  // The uncoloured knots do not glow: the lines should.
  m->emission = c == 0 ? 0 : emission;
  return m;
}

engine::MaterialRef PaletteMaterial(int c, bool seeThrough) {
  return PaletteMaterial(c, seeThrough, engine::MaterialKind::Lit, 0, PaletteColor);
}

std::vector<engine::MaterialRef> PaletteMaterials(int count, bool seeThrough) {
  return PaletteMaterials(count, seeThrough, engine::MaterialKind::Lit, 0, PaletteColor);
}

std::vector<engine::MaterialRef> PaletteMaterials(int count, bool seeThrough, engine::MaterialKind kind, float emission,
                                                  engine::Color (*colorOf)(int)) {
  std::vector<engine::MaterialRef> out;
  for (int c = 0; c < std::max(1, count); ++c) out.push_back(PaletteMaterial(c, seeThrough, kind, emission, colorOf));
  return out;
}

namespace {
// Eight colours after the well-known palette for colour-blind readers,
// with white in place of black (the background is dark).
constexpr std::array<engine::Color, kSafeDistinctColors> kSafe{{
    {0.90f, 0.62f, 0.00f, 1},  // orange
    {0.34f, 0.71f, 0.91f, 1},  // sky blue
    {0.00f, 0.62f, 0.45f, 1},  // bluish green
    {0.94f, 0.89f, 0.26f, 1},  // yellow
    {0.00f, 0.45f, 0.70f, 1},  // blue
    {0.84f, 0.37f, 0.00f, 1},  // vermilion
    {0.80f, 0.47f, 0.65f, 1},  // reddish purple
    {0.97f, 0.97f, 0.97f, 1},  // white
}};
}  // namespace

engine::Color SafePaletteColor(int c) {
  if (c <= 0) return {0.22f, 0.23f, 0.25f, 1};
  return kSafe[static_cast<size_t>((c - 1) % kSafeDistinctColors)];
}

}  // namespace knotwork::game
