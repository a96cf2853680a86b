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

engine::MaterialRef PaletteMaterial(int c, bool seeThrough) {
  engine::Color col = PaletteColor(c);
  if (seeThrough) col.a = 0.22f;
  return std::make_shared<engine::Material>((seeThrough ? "see-through colour " : "colour ") + std::to_string(c), col,
                                            seeThrough, engine::MaterialKind::Lit);
}

std::vector<engine::MaterialRef> PaletteMaterials(int count, bool seeThrough) {
  std::vector<engine::MaterialRef> out;
  for (int c = 0; c < std::max(1, count); ++c) out.push_back(PaletteMaterial(c, seeThrough));
  return out;
}

}  // namespace knotwork::game
