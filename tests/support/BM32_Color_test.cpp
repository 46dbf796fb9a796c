/*
 * Pins the colour helpers to exact results, one independent test per group of functions. A plain
 * colour keeps red in its low byte and blue in bits 16 to 23, while a 32-bit word has alpha on
 * top, then red, green and blue, so each conversion swaps red and blue. The tables use edge values
 * where rounding or the cut to 8 bits shows.
 */
#include "runner/support/BM32_Color.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(BM32Color, EncodingsRoundTrip) {
  EXPECT_EQ(ColorToColor32(0x0000FFu, 255), 0xFFFF0000u);
  EXPECT_EQ(Color32ToColor(0xFFFF0000u), 0x0000FFu);
  EXPECT_EQ(ColorToColor32(0xFF123456u, 0x180), 0x80563412u);  // high byte and alpha's high bits dropped
  EXPECT_EQ(Color32ToColor(0x80563412u), 0x123456u);
  EXPECT_EQ(MakeColor32(0x112, 0x34, 0x56, 0x78), 0x78123456u);
  EXPECT_EQ(MakeColorRGB(1, 2, 3), 0x030201u);
  // Each channel keeps its low 8 bits: 256 becomes 0 and -1 becomes 255.
  EXPECT_EQ(MakeColorRGB(256, -1, 0), 0x00FF00u);
}

struct HsvCase {
  const char* what;
  uint32_t colour;
  int32_t hue, saturation, value;
};

// The full hue circle maps to 0 to 255: blue at 240 degrees gives 240 * 255 / 360 = 170, and
// magenta at 300 gives 212.5, kept as 212.
TEST(BM32Color, GetColorHSV) {
  const HsvCase cases[] = {
      {"red", 0x0000FFu, 0, 255, 255},
      {"blue", 0xFF0000u, 170, 255, 255},
      {"green", 0x00FF00u, 85, 255, 255},
      {"white", 0xFFFFFFu, 0, 0, 255},
      {"black", 0x000000u, 0, 0, 0},
      {"grey 128 comes back as 127", 0x808080u, 0, 0, 127},
      {"grey 64", 0x404040u, 0, 0, 63},
      {"magenta-ish, negative hue wraps", 0xFF00FFu, 212, 255, 255},
  };
  for (const HsvCase& c : cases) {
    const RColorHSV hsv = GetColorHSV(c.colour);
    EXPECT_EQ(hsv.hue, c.hue) << c.what;
    EXPECT_EQ(hsv.saturation, c.saturation) << c.what;
    EXPECT_EQ(hsv.value, c.value) << c.what;
    EXPECT_EQ(hsv.alpha, 255) << c.what;
  }
}

TEST(BM32Color, MakeColorHSV) {
  // Hue 255 is the full 360 degrees, so it must meet hue 0 at red.
  EXPECT_EQ(MakeColorHSV(255, 255, 255), MakeColorHSV(0, 255, 255));
  EXPECT_EQ(MakeColorHSV(0, 255, 255), 0x0000FFu);
  EXPECT_EQ(MakeColorHSV(0, 0, 128), MakeColorRGB(127, 127, 127));
  EXPECT_EQ(MakeColorHSV(0, 0, 255), 0xFFFFFFu);
  EXPECT_EQ(MakeColorHSV(0, 0, 0), 0u);
  EXPECT_EQ(MakeColorHSV(256, 0, 255), 0xFFFFFFu);  // only the low 8 bits count
  EXPECT_EQ(HSVToColor32(0, 255, 255, 7) >> 24, 7u);
  // Hue 85 (120 degrees) is green.
  EXPECT_EQ(MakeColorHSV(85, 255, 255), 0x00FF00u);
}

TEST(BM32Color, Merge) {
  struct Case {
    uint32_t c1, c2;
    double amount;
    uint32_t expect;
  } cases[] = {
      {0x000000u, 0xFFFFFFu, 0.5, 0x808080u},  // 127.5 rounds to the even 128
      {0x123456u, 0xABCDEFu, 0.0, 0x123456u},
      {0x123456u, 0xABCDEFu, 1.0, 0xABCDEFu},
      {0x000000u, 0xFFFFFFu, 2.0, 0xFEFEFEu},   // 510 keeps its low 8 bits
      {0x000000u, 0xFFFFFFu, -1.0, 0x010101u},  // -255 too
      {0x000000u, 0x030303u, 0.5, 0x020202u},   // 1.5 -> 2
      {0x000000u, 0x050505u, 0.5, 0x020202u},   // 2.5 -> 2
  };
  for (const auto& c : cases) EXPECT_EQ(MergeColor(c.c1, c.c2, c.amount), c.expect) << c.amount;
  // Alpha is blended like the other channels: 127.5 becomes 0x80 in all four bytes.
  EXPECT_EQ(MergeColor32(0x00000000u, 0xFFFFFFFFu, 0.5), 0x80808080u);
}

}  // namespace
}  // namespace qv
