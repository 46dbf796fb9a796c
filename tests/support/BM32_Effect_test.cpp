#include "runner/support/BM32_Effect.h"

#include <gtest/gtest.h>

#include "runner/support/BM32_Bitmap.h"

namespace qv {
namespace {

TBitmap32 Filled(int w, int h, uint32_t word) {
  TBitmap32 b(w, h);
  b.Fill(word, BM32_COPY);
  return b;
}

TEST(BM32Effect, ReplaceColorTolerances) {
  struct Case {
    uint32_t pixel;
    int32_t tolerance;
    bool compareAlpha, setAlpha;
    uint32_t expect;
  } cases[] = {
      {0xFF102030u, 0, false, false, 0xFFAABBCCu},
      {0xFF112131u, 0, false, false, 0xFF112131u},  // off by one: no match
      {0xFF112131u, 1, false, false, 0xFFAABBCCu},
      {0x40102030u, 0, true, false, 0x40102030u},   // alpha compared and differs
      {0x40102030u, 0, false, true, 0x00AABBCCu},   // alpha set from the new word
      {0x40102030u, 200, true, true, 0x00AABBCCu},
  };
  for (const auto& c : cases) {
    TBitmap32 b = Filled(1, 1, c.pixel);
    ReplaceColor(&b, 0xFF102030u, 0x00AABBCCu, c.tolerance, c.compareAlpha, c.setAlpha);
    EXPECT_EQ(b.GetPixel(0, 0), c.expect) << std::hex << c.pixel << " tol " << c.tolerance;
  }
  ReplaceColor(nullptr, 0, 0, 0, false, false);
}

TEST(BM32Effect, RemoveBackgroundKeysOnBottomLeft) {
  TBitmap32 b = Filled(3, 2, 0xFF00FF00u);
  b.FillRect(0, 1, 1, 1, 0x10FF0000u, BM32_COPY);  // bottom-left: red, any alpha
  b.FillRect(2, 0, 1, 1, 0xFFFF0000u, BM32_COPY);
  b.FillRect(1, 0, 1, 1, 0xFFFE0000u, BM32_COPY);  // not exactly the key
  RemoveBackground(&b, 0);
  EXPECT_EQ(b.GetPixel(0, 1), 0x00FF0000u);
  EXPECT_EQ(b.GetPixel(2, 0), 0x00FF0000u);
  EXPECT_EQ(b.GetPixel(1, 0), 0xFFFE0000u);
  EXPECT_EQ(b.GetPixel(0, 0), 0xFF00FF00u);
}

TEST(BM32Effect, SmoothEdges) {
  TBitmap32 b = Filled(5, 5, 0xFF123456u);
  b.FillRect(2, 2, 1, 1, 0x00123456u, BM32_COPY);
  SmoothEdges(&b);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      const bool centre = x == 2 && y == 2;
      const bool ring = std::abs(x - 2) <= 1 && std::abs(y - 2) <= 1 && !centre;
      EXPECT_EQ(b.GetPixel(x, y) >> 24, centre ? 0u : ring ? 223u : 255u) << x << "," << y;
      EXPECT_EQ(b.GetPixel(x, y) & 0xFFFFFF, 0x123456u);
    }
  // In place: a pixel brought to 0 acts as transparent once the pass reaches it.
  TBitmap32 c = Filled(3, 1, 0xFF000000u);
  c.FillRect(0, 0, 1, 1, 0x00000000u, BM32_COPY);
  c.FillRect(1, 0, 1, 1, 0x20000000u, BM32_COPY);
  SmoothEdges(&c);
  EXPECT_EQ(c.GetPixel(1, 0) >> 24, 0u);
  EXPECT_EQ(c.GetPixel(2, 0) >> 24, 223u);
}

TEST(BM32Effect, BleedColors) {
  TBitmap32 b(3, 3);
  b.FillRect(2, 1, 1, 1, 0x80AABBCCu, BM32_COPY);  // right of the centre
  b.FillRect(1, 0, 1, 1, 0xFF112233u, BM32_COPY);  // above the centre
  BleedColors(&b);
  EXPECT_EQ(b.GetPixel(1, 1), 0x00AABBCCu);  // right comes before above
  EXPECT_EQ(b.GetPixel(2, 1), 0x80AABBCCu);  // visible pixels never change
  EXPECT_EQ(b.GetPixel(1, 0), 0xFF112233u);
  EXPECT_EQ(b.GetPixel(0, 0), 0x00112233u);
  EXPECT_EQ(b.GetPixel(2, 2), 0x00AABBCCu);  // above it
  EXPECT_EQ(b.GetPixel(0, 2), 0u);           // only one pixel deep
}

TEST(BM32Effect, SetAlphaFromIntensity) {
  TBitmap32 b = Filled(3, 2, 0xC8102030u);
  TBitmap32 other = Filled(2, 1, 0xFF808080u);  // 384 of 765
  other.FillRect(1, 0, 1, 1, 0x00FFFFFFu, BM32_COPY);
  SetAlphaFromIntensity(&b, &other);
  EXPECT_EQ(b.GetPixel(0, 0), ((200u * 384 / 765) << 24) | 0x102030u);
  EXPECT_EQ(b.GetPixel(1, 0), 0xC8102030u);  // white keeps the alpha
  EXPECT_EQ(b.GetPixel(2, 0), 0xC8102030u);  // outside the common area
  EXPECT_EQ(b.GetPixel(0, 1), 0xC8102030u);
  SetAlphaFromIntensity(&b, nullptr);
  EXPECT_EQ(b.GetPixel(1, 0), 0xC8102030u);
}

}  // namespace
}  // namespace qv
