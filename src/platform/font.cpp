/*
 * Turns text into placed quads over a single signed-distance atlas. Load bakes that atlas from a
 * TrueType file, and LoadBaked restores the same state from the bytes SaveBaked wrote, so one of
 * the two has to succeed before text can be laid out. Both fill the shared metrics, atlas and
 * glyph table. Measure and Layout decode UTF-8, look code points up through Glyph and scale atlas
 * pixels by size / BakeSize().
 */
#include "platform/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace knotwork::platform {

namespace {

// The atlas holds 128 on the outline and changes by 16 per pixel, so it reaches 0 at 128 / 16 = 8
// pixels outside, which is the padding. These two, the 16.0f in Load and DistancePerPixel() belong
// together.
constexpr int kPadding = 8;
constexpr int kOnEdge = 128;

std::vector<uint32_t> Repertoire() {
  std::vector<uint32_t> cps;
  for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
  for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
  // Punctuation and symbols the interface texts use.
  for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x2190u, 0x2192u,
                     0x2605u, 0x2606u, 0x2713u, 0x00D7u, 0xFFFDu, 0x0152u, 0x0153u, 0x20ACu})
    cps.push_back(c);
  return cps;
}

// stb_truetype trusts the file it is given and reads past the end of a
// damaged one. A broken font asset must not take the game down: check that
// the table directory lies inside the bytes and names the tables it reads.
bool PlausibleFont(const std::vector<uint8_t>& f) {
  // Font files are big-endian. These readers do no bounds check, so a size test has to come before
  // each use.
  auto u16 = [&](size_t o) { return static_cast<uint32_t>(f[o] << 8 | f[o + 1]); };
  auto u32 = [&](size_t o) { return u16(o) << 16 | u16(o + 2); };
  if (f.size() < 12) return false;
  const uint32_t tag = u32(0);
  if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) return false;
  const uint32_t tables = u16(4);
  // The header takes 12 bytes and each table record 16, so ten tables need 172 bytes. This also
  // covers the record reads in the loop.
  if (tables == 0 || 12 + static_cast<size_t>(tables) * 16 > f.size()) return false;
  int required = 0;
  for (uint32_t i = 0; i < tables; ++i) {
    const size_t rec = 12 + static_cast<size_t>(i) * 16;
    // 64-bit, because the sum of two large 32-bit values could wrap round and pass the test below.
    const uint64_t offset = u32(rec + 8), length = u32(rec + 12);
    if (offset + length > f.size()) return false;
    const uint32_t t = u32(rec);
    for (const char* name : {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"})
      if (t == (static_cast<uint32_t>(name[0]) << 24 | name[1] << 16 | name[2] << 8 | name[3])) ++required;
  }
  // An OTTO file that keeps its outlines in a CFF table, without loca and glyf, is refused here
  // although its tag was accepted.
  return required == 7;
}

}  // namespace

// A bad sequence costs one byte, not its whole announced length, so decoding resumes at the very
// next byte: E2 82 41 gives U+FFFD, U+FFFD, 'A'.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<uint8_t>(s[i]);
    // The top bits of the lead byte give the length. 0 marks a byte that cannot start a character:
    // a continuation byte, or F8 and above.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits; each continuation byte then adds six. E2 82 AC goes 0x2,
    // 0x82, 0x20AC, the euro sign.
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto cc = static_cast<uint8_t>(s[i + k]);
      if ((cc >> 6) != 2) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

// The old glyphs and atlas are dropped before the new bytes are checked, so after a failed call
// Loaded() is false.
bool Font::Load(std::vector<uint8_t> ttf) {
  ttf_ = std::move(ttf);
  glyphs_.clear();
  atlas_.clear();
  stbtt_fontinfo info;
  if (!PlausibleFont(ttf_) || !stbtt_InitFont(&info, ttf_.data(), stbtt_GetFontOffsetForIndex(ttf_.data(), 0)))
    return false;
  const float scale = stbtt_ScaleForPixelHeight(&info, BakeSize());
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  // In em units of the bake size: multiply by a font size in pixels.
  ascent_ = asc * scale / BakeSize();
  // stb_truetype reports the descent as a negative number; it is stored positive. Because of how
  // the scale is chosen, ascent_ + descent_ comes to 1.
  descent_ = -desc * scale / BakeSize();
  lineGap_ = gap * scale / BakeSize();

  struct Baked {
    uint32_t cp;
    unsigned char* sdf;
    int w, h, xoff, yoff;
    float advance;
  };
  std::vector<Baked> baked;
  for (uint32_t cp : Repertoire()) {
    const int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    // Glyph 0 is the font's "missing" picture. Characters the font lacks are left out so that
    // Glyph() falls back, but U+FFFD is kept even then, since it is that fallback.
    if (g == 0 && cp != 0xFFFD) continue;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info, g, &adv, &lsb);
    Baked b{cp, nullptr, 0, 0, 0, 0, adv * scale};
    // Returns null for a glyph without an outline, such as the space, and leaves the sizes at the
    // zeros set above. The entry still counts, for its advance.
    b.sdf = stbtt_GetGlyphSDF(&info, scale, g, kPadding, kOnEdge, 16.0f, &b.w, &b.h, &b.xoff, &b.yoff);
    baked.push_back(b);
  }
  // Shelf packing by height, tallest first, into a 512-wide atlas.
  std::vector<size_t> order(baked.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return baked[a].h > baked[b].h; });
  atlasW_ = 512;
  int x = 0, y = 0, shelf = 0;
  struct Spot { int x, y; };
  std::vector<Spot> spots(baked.size(), {0, 0});
  for (size_t i : order) {
    const Baked& b = baked[i];
    // Starts a new shelf when the glyph and its one-pixel gap do not fit: at x = 500 a glyph 20
    // wide moves to x = 0 below the tallest glyph of the old shelf. The gap keeps neighbours apart
    // when the texture is filtered.
    if (x + b.w + 1 > atlasW_) { x = 0; y += shelf + 1; shelf = 0; }
    spots[i] = {x, y};
    x += b.w + 1;
    shelf = std::max(shelf, b.h);
  }
  // The height is rounded up to a power of two: with y = 300 and a last shelf of 50, 351 rows are
  // needed and 512 are allotted.
  atlasH_ = 1;
  while (atlasH_ < y + shelf + 1) atlasH_ *= 2;
  atlas_.assign(static_cast<size_t>(atlasW_) * atlasH_, 0);
  for (size_t i = 0; i < baked.size(); ++i) {
    const Baked& b = baked[i];
    GlyphInfo gi;
    gi.ax = spots[i].x;
    gi.ay = spots[i].y;
    gi.aw = b.w;
    gi.ah = b.h;
    gi.xoff = static_cast<float>(b.xoff);
    gi.yoff = static_cast<float>(b.yoff);
    gi.advance = b.advance;
    for (int r = 0; r < b.h; ++r)
      std::copy(b.sdf + r * b.w, b.sdf + (r + 1) * b.w, atlas_.begin() + static_cast<size_t>(gi.ay + r) * atlasW_ + gi.ax);
    if (b.sdf) stbtt_FreeSDF(b.sdf, nullptr);
    glyphs_[b.cp] = gi;
  }
  return true;
}

// Null only when neither the character nor U+FFFD is in the table, as before a font is loaded.
const GlyphInfo* Font::Glyph(uint32_t cp) const {
  auto it = glyphs_.find(cp);
  if (it != glyphs_.end()) return &it->second;
  it = glyphs_.find(0xFFFD);
  return it != glyphs_.end() ? &it->second : nullptr;
}

// Gives the width of the widest line, breaking only at '\n'. Trailing spaces count here, though
// Layout ignores them when aligning.
float Font::Measure(std::string_view utf8, float size) const {
  float w = 0, best = 0;
  const float k = size / BakeSize();
  for (uint32_t cp : DecodeUtf8(utf8)) {
    if (cp == '\n') { best = std::max(best, w); w = 0; continue; }
    if (const GlyphInfo* g = Glyph(cp)) w += g->advance * k;
  }
  return std::max(best, w);
}

// First splits the text into lines, then places each one. The returned glyphs point into glyphs_,
// so they must not be used after another successful Load or LoadBaked.
std::vector<PlacedGlyph> Font::Layout(std::string_view utf8, float size, float width, TextAlign align,
                                      float* height) const {
  const float k = size / BakeSize();
  const std::vector<uint32_t> cps = DecodeUtf8(utf8);
  // Break into lines: at '\n', and before a word that would pass `width`.
  std::vector<std::pair<size_t, size_t>> lines;  // [begin, end) in cps
  size_t lineStart = 0, lastSpace = std::string::npos;
  float lineW = 0, widthAtSpace = 0;
  for (size_t i = 0; i < cps.size(); ++i) {
    const uint32_t cp = cps[i];
    if (cp == '\n') {
      lines.push_back({lineStart, i});
      lineStart = i + 1;
      lastSpace = std::string::npos;
      lineW = 0;
      continue;
    }
    const GlyphInfo* g = Glyph(cp);
    const float adv = g ? g->advance * k : 0;
    if (cp == ' ') { lastSpace = i; widthAtSpace = lineW; }
    // Spaces never trigger a break, so they may hang past the edge. A word too wide for the box
    // has no earlier space to break at and runs over.
    if (width > 0 && lineW + adv > width && cp != ' ' && lastSpace != std::string::npos && lastSpace >= lineStart) {
      lines.push_back({lineStart, lastSpace});
      lineStart = lastSpace + 1;
      // Keeps the width of the part of the word that moves down. With width 100, letters of 20 and
      // a space of 10, "aaa bbb" breaks at the second b: 90 - (60 + 10) leaves 20 for the first b.
      lineW -= widthAtSpace + (Glyph(' ') ? Glyph(' ')->advance * k : 0);
      lastSpace = std::string::npos;
    }
    lineW += adv;
  }
  // Added even when empty, so empty text or a final '\n' still yields a line that counts in the
  // height.
  lines.push_back({lineStart, cps.size()});

  std::vector<PlacedGlyph> out;
  const float lh = LineHeight(size);
  float baseline = Ascent(size);
  for (auto [b, e] : lines) {
    float w = 0;
    for (size_t i = b; i < e; ++i)
      if (const GlyphInfo* g = Glyph(cps[i])) w += g->advance * k;
    // Trailing spaces do not count for alignment.
    for (size_t i = e; i > b && cps[i - 1] == ' '; --i)
      if (const GlyphInfo* g = Glyph(' ')) w -= g->advance * k;
    float pen = 0;
    if (width > 0 && align == TextAlign::Center) pen = (width - w) * 0.5f;
    if (width > 0 && align == TextAlign::Right) pen = width - w;
    // Without a box, x = 0 is the anchor: centred text straddles it and right-aligned text ends
    // there.
    if (width <= 0 && align == TextAlign::Center) pen = -w * 0.5f;
    if (width <= 0 && align == TextAlign::Right) pen = -w;
    for (size_t i = b; i < e; ++i) {
      const GlyphInfo* g = Glyph(cps[i]);
      if (!g) continue;
      if (g->aw > 0 && cps[i] != ' ')
        out.push_back({g, pen + g->xoff * k, baseline + g->yoff * k, g->aw * k, g->ah * k});
      pen += g->advance * k;
    }
    baseline += lh;
  }
  // The last line carries no line gap. With ascent 0.8, descent 0.2, gap 0.1 and size 20, two
  // lines take 2 * 22 - 2 = 42 pixels.
  if (height) *height = lh * static_cast<float>(lines.size()) - (lh - Ascent(size) - Descent(size));
  return out;
}

}  // namespace knotwork::platform

namespace knotwork::platform {

namespace {
constexpr uint32_t kBakedMagic = 0x3146574Bu;  // "KWF1"

// Low byte first whatever the machine, so a file baked on one can be read on another.
void PutU32(std::vector<uint8_t>& o, uint32_t v) {
  for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutF32(std::vector<uint8_t>& o, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  PutU32(o, v);
}
// Reads what PutU32 and PutF32 wrote. Running out of bytes or meeting a float that is not finite
// clears ok for good and yields 0, so callers can read several values and test once.
struct Reader {
  const std::vector<uint8_t>& b;
  size_t at = 0;
  bool ok = true;
  uint32_t U32() {
    if (at + 4 > b.size()) { ok = false; return 0; }
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    at += 4;
    return v;
  }
  float F32() {
    const uint32_t v = U32();
    float f;
    std::memcpy(&f, &v, 4);
    return std::isfinite(f) ? f : (ok = false, 0.0f);
  }
};
}  // namespace

// Layout: 28 bytes of header, 32 per glyph, then the raw atlas. Glyphs are sorted because the hash
// map's order is unspecified and equal fonts should give equal bytes.
std::vector<uint8_t> Font::SaveBaked() const {
  std::vector<uint8_t> o;
  PutU32(o, kBakedMagic);
  PutF32(o, ascent_);
  PutF32(o, descent_);
  PutF32(o, lineGap_);
  PutU32(o, static_cast<uint32_t>(atlasW_));
  PutU32(o, static_cast<uint32_t>(atlasH_));
  PutU32(o, static_cast<uint32_t>(glyphs_.size()));
  std::vector<uint32_t> cps;
  for (const auto& [cp, g] : glyphs_) cps.push_back(cp);
  std::sort(cps.begin(), cps.end());
  for (uint32_t cp : cps) {
    const GlyphInfo& g = glyphs_.at(cp);
    PutU32(o, cp);
    for (int v : {g.ax, g.ay, g.aw, g.ah}) PutU32(o, static_cast<uint32_t>(v));
    PutF32(o, g.xoff);
    PutF32(o, g.yoff);
    PutF32(o, g.advance);
  }
  o.insert(o.end(), atlas_.begin(), atlas_.end());
  return o;
}

// Everything is read into locals and checked first, so refused bytes leave the current font as it
// was.
bool Font::LoadBaked(const std::vector<uint8_t>& bytes) {
  Reader r{bytes};
  if (r.U32() != kBakedMagic) return false;
  const float ascent = r.F32(), descent = r.F32(), gap = r.F32();
  const uint32_t w = r.U32(), h = r.U32(), count = r.U32();
  if (!r.ok || w == 0 || h == 0 || w > 8192 || h > 8192 || count > 100000) return false;
  std::unordered_map<uint32_t, GlyphInfo> glyphs;
  for (uint32_t i = 0; i < count && r.ok; ++i) {
    const uint32_t cp = r.U32();
    GlyphInfo g;
    g.ax = static_cast<int>(r.U32());
    g.ay = static_cast<int>(r.U32());
    g.aw = static_cast<int>(r.U32());
    g.ah = static_cast<int>(r.U32());
    g.xoff = r.F32();
    g.yoff = r.F32();
    g.advance = r.F32();
    // Every glyph must lie inside the atlas.
    if (g.ax < 0 || g.ay < 0 || g.aw < 0 || g.ah < 0 || static_cast<uint64_t>(g.ax) + g.aw > w ||
        static_cast<uint64_t>(g.ay) + g.ah > h)
      return false;
    glyphs[cp] = g;
  }
  // The atlas must fill the rest exactly; missing and surplus bytes are both refused.
  if (!r.ok || bytes.size() - r.at != static_cast<size_t>(w) * h) return false;
  ascent_ = ascent;
  descent_ = descent;
  lineGap_ = gap;
  atlasW_ = static_cast<int>(w);
  atlasH_ = static_cast<int>(h);
  glyphs_ = std::move(glyphs);
  atlas_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.at), bytes.end());
  ttf_.clear();
  return true;
}

}  // namespace knotwork::platform
