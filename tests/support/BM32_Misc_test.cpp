/*
 * Checks colour interpolation and gradient bitmaps at hand-computed pixels. The tests build small
 * bitmaps and read words back through GetPixel, often by way of Red, since a black to white
 * gradient has equal channels. Colours go in with red in the low byte and come out with red in
 * bits 16 to 23.
 */
#include "runner/support/BM32_Misc.h"

#include <gtest/gtest.h>

#include "runner/support/BM32_Bitmap.h"

namespace qv {
namespace {

uint32_t Red(const TBitmap32& b, int x, int y) { return (b.GetPixel(x, y) >> 16) & 0xFF; }

TEST(BM32Misc, InterpolateColor) {
  EXPECT_EQ(InterpolateColor(0x000000u, 0xFFFFFFu, 0.5), 0x808080u);
  // A quarter of the way, red falls from 255 to 191.25, giving 0xBF, and blue rises to 63.75,
  // giving 0x40.
  EXPECT_EQ(InterpolateColor(0x0000FFu, 0xFF0000u, 0.25), 0x4000BFu);
  EXPECT_EQ(InterpolateColor(0xFF123456u, 0x123456u, 0.0), 0x123456u);
}

TEST(BM32Misc, HorizontalAndVertical) {
  auto h = MakeGradientBitmap(4, 1, 0x000000u, 0xFFFFFFu, GRADIENT_HORIZONTAL);
  ASSERT_EQ(h->GetWidth(), 4);
  // Column x is x / 4 of the way, not x / 3, so white is not reached: 63.75, 127.5 and 191.25
  // round to 64, 128 and 191.
  const uint32_t expect[4] = {0, 64, 128, 191};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(Red(*h, x, 0), expect[x]) << x;
    EXPECT_EQ(h->GetPixel(x, 0) >> 24, 255u);  // opaque
  }
  auto v = MakeGradientBitmap(2, 4, 0x000000u, 0xFFFFFFu, GRADIENT_VERTICAL);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(Red(*v, 1, y), expect[y]) << y;
}

TEST(BM32Misc, KindsStartAtColour1AndEdgeCases) {
  for (int kind = 0; kind <= 6; ++kind) {  // kind 7 reaches colour2 at the top-left
    auto b = MakeGradientBitmap(8, 8, 0x0000FFu, 0xFF0000u, kind);
    EXPECT_EQ(b->GetPixel(0, 0) & 0xFFFFFF, 0xFF0000u) << "kind " << kind;  // red word
  }
  // Rectangle: centre reaches colour2.
  auto r = MakeGradientBitmap(9, 9, 0x000000u, 0xFFFFFFu, GRADIENT_RECTANGLE);
  EXPECT_EQ(Red(*r, 4, 4), 255u);
  EXPECT_EQ(Red(*r, 8, 8), 0u);
  // One ring in, of the four between edge and centre: 255 / 4 = 63.75 rounds to 64.
  EXPECT_EQ(Red(*r, 1, 1), 64u);
  // Double horizontal is symmetric.
  auto d = MakeGradientBitmap(8, 2, 0x000000u, 0xFFFFFFu, GRADIENT_DOUBLE_HORIZONTAL);
  // Columns 1 and 7 both lie 3 away from the peak at column 4.
  EXPECT_EQ(Red(*d, 1, 0), Red(*d, 7, 0));
  EXPECT_EQ(Red(*d, 4, 0), 255u);
  // Circles from a corner: colour2 at the corner, colour1 far away.
  auto c = MakeGradientBitmap(10, 10, 0x000000u, 0xFFFFFFu, GRADIENT_CIRCLES_TOP_LEFT);
  EXPECT_GT(Red(*c, 0, 0), 200u);
  EXPECT_EQ(Red(*c, 9, 9), 0u);
  auto br = MakeGradientBitmap(10, 10, 0x000000u, 0xFFFFFFu, GRADIENT_CIRCLES_BOTTOM_RIGHT);
  EXPECT_GT(Red(*br, 9, 9), 200u);
  EXPECT_EQ(Red(*br, 0, 0), 0u);
  // Other kinds, and sizes that make a divisor 0, give colour1 only.
  for (auto [w, h, kind] : std::vector<std::tuple<int, int, int>>{{5, 5, 12}, {5, 5, -1}, {1, 1, 2}, {1, 3, 4}, {3, 1, 5}, {4, 0, 6}}) {
    auto b = MakeGradientBitmap(w, h, 0x0000FFu, 0xFF0000u, kind);
    for (int y = 0; y < b->GetHeight(); ++y)
      for (int x = 0; x < b->GetWidth(); ++x)
        EXPECT_EQ(b->GetPixel(x, y), 0xFFFF0000u) << w << "x" << h << " kind " << kind;
  }
  auto tiny = MakeGradientBitmap(0, -3, 0, 0, 0);
  EXPECT_EQ(tiny->GetWidth(), 1);
  EXPECT_EQ(tiny->GetHeight(), 1);
}

}  // namespace
}  // namespace qv
