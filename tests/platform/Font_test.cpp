/*
 * Checks how Windows font names and code page 1252 characters end up as real fonts, pixel metrics
 * and drawn glyphs. Names are first mapped to metric-compatible families, then Font::Create must
 * find their files, so the Liberation fonts have to be installed. The later tests measure
 * characters and compare those measurements with the pixels DrawChar leaves on a bitmap.
 */
#include "platform/image/Font.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Font, SubstitutionAndCodePage) {
  const std::pair<const char*, const char*> table[] = {
      {"Arial", "Liberation Sans"},       {"ARIAL", "Liberation Sans"},
      {"MS Sans Serif", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},   {"Some Other Font", "Some Other Font"},
  };
  for (const auto& [from, to] : table) EXPECT_EQ(SubstituteFontName(from), to) << from;
  EXPECT_EQ(CodePage1252ToUnicode('A'), 0x41u);
  EXPECT_EQ(CodePage1252ToUnicode(0x80), 0x20ACu);
  // 0x81 has no character in the code page, and 0 marks that; the metrics test relies on the same
  // byte.
  EXPECT_EQ(CodePage1252ToUnicode(0x81), 0u);
  EXPECT_EQ(CodePage1252ToUnicode(0xE9), 0xE9u);
}

TEST(Font, ResolvesTheMetricCompatibleFonts) {
  const std::pair<const char*, const char*> files[] = {
      {"Arial", "LiberationSans-Regular"},
      {"Times New Roman", "LiberationSerif-Regular"},
      {"Courier New", "LiberationMono-Regular"},
  };
  for (const auto& [name, file] : files) {
    auto font = Font::Create(name, 12, false, false);
    ASSERT_TRUE(font) << name;
    // Only part of the path is compared, so the folder and the file extension may differ between
    // systems.
    EXPECT_NE(font->FilePath().find(file), std::string::npos) << font->FilePath();
  }
  auto bold = Font::Create("Arial", 12, true, false);
  ASSERT_TRUE(bold);
  EXPECT_NE(bold->FilePath().find("LiberationSans-Bold"), std::string::npos) << bold->FilePath();
  EXPECT_TRUE(Font::Create("No Such Font At All", 10, false, true));  // the default font
}

TEST(Font, MetricsMatchTheOriginalFontsAtTwelvePoints) {
  // 12 points at 96 dpi are 16 pixels; the advances are those of the fonts the names
  // stand for (Arial "W" 1933/2048 em, "i" 455/2048; Courier New 1229/2048 for all).
  auto sans = Font::Create("Arial", 12, false, false);
  ASSERT_TRUE(sans);
  EXPECT_EQ(sans->TextHeight(), 18);
  // Advances are rounded to whole pixels: 1933 / 2048 * 16 = 15.1 gives 15, 455 / 2048 * 16 = 3.55
  // gives 4, and 1229 / 2048 * 16 = 9.6 gives 10.
  EXPECT_EQ(sans->TextWidth('W'), 15);
  EXPECT_EQ(sans->TextWidth('i'), 4);
  auto mono = Font::Create("Courier New", 12, false, false);
  ASSERT_TRUE(mono);
  EXPECT_EQ(mono->TextWidth('i'), 10);
  EXPECT_EQ(mono->TextWidth('W'), 10);
  for (uint8_t ch : {'W', 'i', 'g', 'j', ' '}) {
    FontABC abc;
    ASSERT_TRUE(sans->GetABCWidths(ch, abc)) << ch;
    EXPECT_EQ(abc.a + abc.b + abc.c, sans->TextWidth(ch)) << ch;
  }
  FontABC abc;
  EXPECT_FALSE(sans->GetABCWidths(0x81, abc));  // undefined in the code page
  EXPECT_EQ(sans->TextWidth(0x81), 0);
}

TEST(Font, DrawCharCoversItsBlackBox) {
  auto font = Font::Create("Arial", 12, false, false);
  ASSERT_TRUE(font);
  ImageBitmap canvas;
  ASSERT_TRUE(canvas.SetSize(30, font->TextHeight()));
  // On a black ground any pixel that is not black afterwards was touched by DrawChar.
  canvas.FillRect({0, 0, 30, font->TextHeight()}, 0x000000);
  FontABC abc;
  ASSERT_TRUE(font->GetABCWidths('H', abc));
  font->DrawChar(canvas, 5, 0, 'H', 0xFFFFFF);
  int covered = 0, full = 0;
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      const uint32_t w = canvas.Scanline(y)[x];
      // Drawing must leave the top byte of the pixel at zero, also where edges are blended.
      EXPECT_EQ(w >> 24, 0u);
      if ((w & 0xFFFFFF) == 0) continue;
      ++covered;
      if ((w & 0xFFFFFF) == 0xFFFFFF) ++full;
      // The character was drawn at x = 5, so its ink must lie from 5 + a up to, but not including,
      // 5 + a + b.
      EXPECT_GE(x, 5 + abc.a);
      EXPECT_LT(x, 5 + abc.a + abc.b);
      EXPECT_LT(y, font->Ascent());  // an H sits on the baseline
    }
  EXPECT_GT(full, 10);  // the stems are fully covered
  EXPECT_GE(covered, full);
  // Black on white is the inverse for a fully covered pixel.
  canvas.FillRect({0, 0, 30, font->TextHeight()}, 0xFFFFFF);
  font->DrawChar(canvas, 5, 0, 'H', 0x000000);
  int black = 0;
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) black += (canvas.Scanline(y)[x] & 0xFFFFFF) == 0;
  // Partly covered edge pixels stay grey on white, so only the fully covered ones count as black
  // and both drawings must agree on their number.
  EXPECT_EQ(black, full);
}

}  // namespace
}  // namespace platform
