#pragma once
// Text through stb_truetype: the glyphs the game writes are baked once into a
// signed-distance atlas, so one small texture draws crisp labels at every
// size and pixel ratio. Layout (measuring, alignment, wrapping) is here too,
// so it can be tested without a GPU.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/vector.h"

namespace knotwork::platform {

struct GlyphInfo {
  // Atlas rectangle in pixels.
  int ax = 0, ay = 0, aw = 0, ah = 0;
  // Offset of the atlas rectangle's top left from the pen on the baseline,
  // and the advance, all in atlas pixels (divide by BakeSize() for em units).
  float xoff = 0, yoff = 0, advance = 0;
};

// A glyph placed by the layout, in pixels with y downwards from the top of
// the text box.
struct PlacedGlyph {
  const GlyphInfo* glyph;
  float x, y, w, h;  // quad on screen
};

enum class TextAlign { Left, Center, Right };

class Font {
 public:
  // Bakes the atlas from a TrueType file's bytes. False when the bytes are
  // not a font.
  bool Load(std::vector<uint8_t> ttf);
  bool Loaded() const { return !atlas_.empty(); }

  // The baked atlas and metrics as bytes, and back: the browser build bakes
  // at build time and ships these (a third of the font's size, and no
  // baking while the page starts). LoadBaked refuses damaged bytes.
  std::vector<uint8_t> SaveBaked() const;
  bool LoadBaked(const std::vector<uint8_t>& bytes);

  int AtlasWidth() const { return atlasW_; }
  int AtlasHeight() const { return atlasH_; }
  const std::vector<uint8_t>& Atlas() const { return atlas_; }  // one byte per pixel
  // Glyph height in atlas pixels that a font size of BakeSize() draws 1:1.
  static constexpr float BakeSize() { return 48.0f; }
  // Distance units per atlas pixel in the atlas bytes (for edge smoothing).
  static constexpr float DistancePerPixel() { return 16.0f / 255.0f; }

  // Line metrics for a font size in pixels.
  float Ascent(float size) const { return ascent_ * size; }
  float Descent(float size) const { return descent_ * size; }  // positive
  float LineHeight(float size) const { return (ascent_ + descent_ + lineGap_) * size; }

  float Measure(std::string_view utf8, float size) const;
  // Lays `utf8` out in a box `width` wide (0: no wrapping); lines break at
  // spaces and at '\n'. Returns the glyphs and writes the text's height.
  std::vector<PlacedGlyph> Layout(std::string_view utf8, float size, float width, TextAlign align,
                                  float* height = nullptr) const;
  const GlyphInfo* Glyph(uint32_t codepoint) const;

 private:
  std::vector<uint8_t> ttf_;
  std::vector<uint8_t> atlas_;
  int atlasW_ = 0, atlasH_ = 0;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // em units
  std::unordered_map<uint32_t, GlyphInfo> glyphs_;
};

// Decodes UTF-8; malformed bytes become U+FFFD, one per byte.
std::vector<uint32_t> DecodeUtf8(std::string_view s);

}  // namespace knotwork::platform
