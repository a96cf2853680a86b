// Text layout without a GPU: the atlas, measuring, wrapping, alignment and
// decoding of what the game writes.
#include <gtest/gtest.h>

#include "platform/font.h"
#include "render_fixture.h"

namespace knotwork::platform::testing {
namespace {

class FontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    font_ = new Font();
    ASSERT_TRUE(font_->Load(ReadFileBytes(KNOTWORK_SOURCE_DIR "/assets/fonts/DejaVuSans.ttf")));
  }
  static void TearDownTestSuite() { delete font_; }
  static Font* font_;
};
Font* FontTest::font_ = nullptr;

TEST_F(FontTest, BytesThatAreNoFontAreRefused) {
  Font f;
  EXPECT_FALSE(f.Load({}));
  EXPECT_FALSE(f.Load(std::vector<uint8_t>(100, 0x41)));
  // A cut-off copy of the real font: its tables point past the end.
  auto bytes = ReadFileBytes(KNOTWORK_SOURCE_DIR "/assets/fonts/DejaVuSans.ttf");
  bytes.resize(4000);
  EXPECT_FALSE(f.Load(bytes));
  EXPECT_FALSE(f.Loaded());
}

TEST_F(FontTest, EveryInterfaceCharacterHasAGlyphInTheAtlas) {
  for (uint32_t cp : {0x41u, 0x7Au, 0x30u, 0x25u, 0xE9u /* é */, 0x2605u /* ★ */, 0x2713u /* ✓ */, 0x2192u /* → */}) {
    const GlyphInfo* g = font_->Glyph(cp);
    ASSERT_NE(g, nullptr) << cp;
    EXPECT_GT(g->advance, 0) << cp;
    EXPECT_LE(g->ax + g->aw, font_->AtlasWidth());
    EXPECT_LE(g->ay + g->ah, font_->AtlasHeight());
  }
  // Characters outside the baked set draw as the replacement glyph.
  EXPECT_EQ(font_->Glyph(0x4E2D), font_->Glyph(0xFFFD));
}

TEST_F(FontTest, WidthGrowsWithTextAndSize) {
  const float w = font_->Measure("Level 12", 20);
  EXPECT_GT(w, 0);
  EXPECT_NEAR(font_->Measure("Level 12", 40), 2 * w, 0.01f);
  EXPECT_GT(font_->Measure("Level 123", 20), w);
  // Lines measure as the widest.
  EXPECT_NEAR(font_->Measure("Level 12\nab", 20), w, 0.01f);
}

TEST_F(FontTest, WrappingBreaksAtSpacesInsideTheWidth) {
  const float size = 20;
  const float width = font_->Measure("one two", size) + 1;
  float h1 = 0, h2 = 0;
  font_->Layout("one two", size, width, TextAlign::Left, &h1);
  const auto glyphs = font_->Layout("one two three", size, width, TextAlign::Left, &h2);
  EXPECT_NEAR(h2 - h1, font_->LineHeight(size), 0.01f) << "'three' goes to a second line";
  for (const PlacedGlyph& g : glyphs) EXPECT_LE(g.x + g.w, width + 2);
  // A word longer than the width stays whole on its own line.
  float h3 = 0;
  font_->Layout("extraordinarily", size, 10, TextAlign::Left, &h3);
  EXPECT_NEAR(h3, h1, 0.01f);
}

TEST_F(FontTest, AlignmentPlacesLinesInTheBox) {
  const float size = 30, width = 400;
  auto extent = [&](TextAlign a) {
    auto gs = font_->Layout("Hi", size, width, a);
    float l = 1e9f, r = -1e9f;
    for (auto& g : gs) { l = std::min(l, g.x); r = std::max(r, g.x + g.w); }
    return std::pair{l, r};
  };
  auto [ll, lr] = extent(TextAlign::Left);
  auto [cl, cr] = extent(TextAlign::Center);
  auto [rl, rr] = extent(TextAlign::Right);
  EXPECT_LT(ll, 5);
  EXPECT_NEAR((cl + cr) / 2, width / 2, 4);
  EXPECT_GT(rr, width - 8);
  EXPECT_LE(rr, width + 6);  // glyph quads carry the distance field's margin
}

TEST_F(FontTest, TheBakedAtlasReadsBackAsTheSameFontAndDamageIsRefused) {
  const std::vector<uint8_t> baked = font_->SaveBaked();
  Font copy;
  ASSERT_TRUE(copy.LoadBaked(baked));
  EXPECT_EQ(copy.Atlas(), font_->Atlas());
  EXPECT_FLOAT_EQ(copy.Measure("Level 12", 20), font_->Measure("Level 12", 20));
  EXPECT_FLOAT_EQ(copy.LineHeight(30), font_->LineHeight(30));
  // Cut short, or a glyph pointing outside the atlas: refused, and the font
  // keeps what it had.
  std::vector<uint8_t> cut(baked.begin(), baked.end() - 1);
  EXPECT_FALSE(copy.LoadBaked(cut));
  std::vector<uint8_t> wild = baked;
  wild[28 + 4] = 0xFF;  // first glyph's atlas x, low byte ...
  wild[28 + 7] = 0x7F;  // ... and high byte: far outside
  EXPECT_FALSE(copy.LoadBaked(wild));
  EXPECT_FALSE(copy.LoadBaked({}));
  EXPECT_TRUE(copy.Loaded());
  EXPECT_FLOAT_EQ(copy.Measure("Level 12", 20), font_->Measure("Level 12", 20));
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  struct Case {
    std::string in;
    std::vector<uint32_t> out;
  };
  const Case cases[] = {
      {"ab", {'a', 'b'}},
      {"\xC3\xA9", {0xE9}},
      {"\xE2\x98\x85", {0x2605}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xC3", {0xFFFD}},                 // cut short
      {"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}},  // bad continuation
      {"\xFF" "a", {0xFFFD, 'a'}},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace knotwork::platform::testing
