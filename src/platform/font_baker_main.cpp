// Bakes the interface font's distance-field atlas with stb_truetype at
// build time, for the browser build:
//   font_baker FONT.ttf OUTPUT.font
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/font.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: font_baker FONT.ttf OUTPUT.font\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<uint8_t> ttf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  knotwork::platform::Font font;
  if (!font.Load(std::move(ttf))) {
    std::fprintf(stderr, "font_baker: %s is not a font\n", argv[1]);
    return 1;
  }
  const std::vector<uint8_t> baked = font.SaveBaked();
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(baked.data()), static_cast<std::streamsize>(baked.size()));
  return out ? 0 : 1;
}
