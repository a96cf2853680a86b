#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "knot_list_json.h"

namespace knotwork {
namespace {

TEST(KnotListJson, FloatsAlwaysLookLikeFloats) {
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0.0"},       {-0.0f, "-0.0"},   {1.0f, "1.0"},
      {-2.5f, "-2.5"},     {1e-07f, "1e-07"}, {0.1f, "0.1"},
      {1e20f, "1e+20"},    {16777216.0f, "16777216.0"},
      {std::numeric_limits<float>::quiet_NaN(), "\"NaN\""},
      {std::numeric_limits<float>::infinity(), "\"Infinity\""},
      {-std::numeric_limits<float>::infinity(), "\"-Infinity\""},
  };
  for (auto [value, text] : cases) EXPECT_EQ(FloatToJson(value), text);
}

TEST(KnotListJson, FloatsReadBackBitForBit) {
  // A spread of bit patterns: every exponent, awkward mantissas, subnormals.
  for (uint32_t exp = 0; exp < 255; ++exp) {
    for (uint32_t mant : {0u, 1u, 0x7fffffu, 0x400000u, 0x123457u, 0x5a5a5au}) {
      for (uint32_t sign : {0u, 1u}) {
        const uint32_t bits = sign << 31 | exp << 23 | mant;
        const float f = std::bit_cast<float>(bits);
        const std::string text = FloatToJson(f);
        EXPECT_EQ(std::bit_cast<uint32_t>(std::strtof(text.c_str(), nullptr)), bits) << text;
      }
    }
  }
}

TEST(KnotListJson, KnotListLayout) {
  KnotLIst l;
  l.colors = {1, 2};
  l.knots = {{0.5f, -0.0f, 1e-07f}, {1, 2, 3}};
  l.connections = {{1}, {}};
  l.direction = {-1, -1};
  EXPECT_EQ(KnotListToJson(l),
            "{\n"
            "  \"colors\": [1, 2],\n"
            "  \"knots\": [\n"
            "    [0.5, -0.0, 1e-07],\n"
            "    [1.0, 2.0, 3.0]\n"
            "  ],\n"
            "  \"connections\": [\n"
            "    [1],\n"
            "    []\n"
            "  ],\n"
            "  \"direction\": [-1, -1]\n"
            "}\n");
  EXPECT_EQ(KnotListToJson(KnotLIst{}),
            "{\n  \"colors\": [],\n  \"knots\": [],\n  \"connections\": [],\n  \"direction\": []\n}\n");
}

}  // namespace
}  // namespace knotwork
