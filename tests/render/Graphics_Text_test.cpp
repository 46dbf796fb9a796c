#include "runner/render/Graphics_Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/BlockFont.h"
#include "tests/common/RenderFixture.h"
#include "runner/model/Font_Main.h"
#include "runner/model/Sprite_Main.h"

namespace qv {
namespace {

using test::BLOCK_ADVANCE;
using test::BLOCK_H;
using test::BLOCK_W;

// The block font carried in the game data as font 0, selected, with its texture.
class GraphicsText : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    CStream s = test::FontSection({{"fnt_block", test::BlockFontRecord()}});
    ASSERT_TRUE(LoadFonts(s));
    CreateFontTextures();
    ASSERT_GE(GetFont(0)->GetTexture(), 0);
    SetDrawFont(0);
    SetDrawColor(0xFFFFFF);
  }
  void TearDown() override {
    SetTextureInterpolation(true);
    test::ResetTextState();
    RenderFixture::TearDown();
  }

  static void ExpectBlocks(int32_t left, int32_t top, int32_t width, int32_t height,
                           const std::vector<std::pair<int32_t, int32_t>>& blocks) {
    test::ExpectBlocks(left, top, width, height, blocks);
  }
  static std::vector<std::string> Lines(const std::string& text, int32_t wrap) {
    std::vector<std::string> lines;
    SplitTextLines(text, wrap, lines);
    return lines;
  }
};

using L = std::vector<std::string>;

TEST_F(GraphicsText, LineBreaks) {
  const struct {
    std::string text;
    L lines;
  } cases[] = {
      {"", {}},
      {"ab#cd", {"ab", "cd"}},
      {"ab\\#cd", {"ab#cd"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a#", {"a"}},
      {"#a", {"", "a"}},
      {"a##b", {"a", "", "b"}},
      {"\n\na", {"", "", "a"}},
      {"a\r\n\r\n", {"a", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.text, -1), c.lines) << c.text;
}

TEST_F(GraphicsText, WrappingAfterSpacesAndHyphens) {
  // Every character is 6 wide: "aa " is 18.
  const struct {
    std::string text;
    int32_t wrap;
    L lines;
  } cases[] = {
      {"aa bb-cc", 0, {"aa ", "bb-", "cc"}},
      {"aa bb-cc", 1, {"aa ", "bb-", "cc"}},
      {"aa bb-cc", 1000, {"aa bb-cc"}},
      {"abcdefgh", 6, {"abcdefgh"}},  // a word is never broken
      {"aa bb", 18, {"aa ", "bb"}},   // the line is full: the space stays with it
      {"aa bb", 30, {"aa bb"}},
      {"aa bb", 29, {"aa ", "bb"}},
      {"a b c d#e", 24, {"a b ", "c d", "e"}},
      {"a##b c", 6, {"a", "", "b ", "c"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Lines(c.text, c.wrap), c.lines) << c.text << " at " << c.wrap;
}

TEST_F(GraphicsText, MeasuresWithACarriedFont) {
  EXPECT_EQ(GetStringWidthExt("", -1, -1), 1);
  EXPECT_EQ(GetStringHeightExt("", 20, -1), 1);
  EXPECT_EQ(GetStringWidthExt("ab#abcd", -1, -1), 4 * BLOCK_ADVANCE);
  EXPECT_EQ(GetStringHeightExt("ab#abcd", -1, -1), 2 * BLOCK_H);
  EXPECT_EQ(GetStringHeightExt("ab#abcd", 20, -1), BLOCK_H + 20);
  EXPECT_EQ(GetStringHeightExt("a#b#c", -1, -1), 3 * BLOCK_H);
  EXPECT_EQ(GetStringWidthExt("aa bb cc", 99, 18), 18);  // the separation plays no part
  EXPECT_EQ(GetStringHeightExt("aa bb cc", 10, 18), BLOCK_H + 2 * 10);
  EXPECT_EQ(GetStringHeightExt("a#", 10, -1), BLOCK_H);
}

TEST_F(GraphicsText, MeasuringRulesOfTheDefaultFont) {
  SetDrawFont(-7);
  EXPECT_EQ(TextState.DrawFontIndex, -1);
  const int32_t m = GetStringHeightExt("M", -1, -1);
  EXPECT_GT(m, 8);
  EXPECT_EQ(GetStringHeightExt("a#b#c", -1, -1), 3 * m);
  EXPECT_EQ(GetStringHeightExt("a#b", 20, -1), m + 20);
  EXPECT_EQ(GetStringWidthExt("ab#abcd", -1, -1), GetStringWidthExt("abcd", -1, -1));
  EXPECT_GT(GetStringWidthExt("ab\\#cd", -1, -1), GetStringWidthExt("abcd", -1, -1));
  const int32_t w = GetStringWidthExt("one two three", -1, -1);
  EXPECT_LE(GetStringWidthExt("one two three", -1, w / 2), w / 2 + GetStringWidthExt("three", -1, -1));
  EXPECT_GT(GetStringHeightExt("one two three", -1, w / 2), m);
  EXPECT_EQ(GetStringHeightExt("one two three", -1, w), m);
}

TEST_F(GraphicsText, DeletedFontFallsBackToTheDefault) {
  EXPECT_EQ(GetStringWidthExt("abc", -1, -1), 18);
  ASSERT_TRUE(DeleteFont(0));
  SelectDrawFont();
  EXPECT_EQ(TextState.DrawFont, TextState.DefaultFont.get());
  EXPECT_EQ(TextState.DrawFontIndex, 0);  // the index stays selected
  SetDrawFont(0);
  EXPECT_EQ(TextState.DrawFontIndex, -1);
}

TEST_F(GraphicsText, DrawnTextWithEachHorizontalAlignment) {
  DrawTextExt("AB", -1, -1, 100, 100);
  ExpectBlocks(80, 90, 50, 30, {{100, 100}, {106, 100}});
  DrawClear(0);
  SetDrawHalign(FA_CENTER);
  DrawTextExt("AB#C", -1, -1, 200, 100);
  ExpectBlocks(180, 90, 50, 40, {{194, 100}, {200, 100}, {197, 108}});
  DrawClear(0);
  SetDrawHalign(FA_RIGHT);
  DrawTextExt("A B", -1, -1, 300, 100);
  ExpectBlocks(270, 90, 50, 30, {{282, 100}, {294, 100}});
  DrawClear(0);
  SetDrawHalign(5);  // acts as left
  EXPECT_EQ(TextState.DrawHalign, FA_LEFT);
  DrawTextExt("", -1, -1, 100, 100);  // draws nothing
  ExpectBlocks(90, 90, 20, 20, {});
}

TEST_F(GraphicsText, VerticalAlignmentMovesTheFirstLineUp) {
  SetDrawValign(FA_MIDDLE);
  DrawTextExt("A#A#A", 15, -1, 200, 200);  // 45 div 2 = 22 above
  ExpectBlocks(190, 170, 20, 60, {{200, 178}, {200, 193}, {200, 208}});
  DrawClear(0);
  SetDrawValign(FA_BOTTOM);
  DrawTextExt("A#A#A", 20, -1, 300, 200);  // 60 above
  ExpectBlocks(290, 130, 20, 80, {{300, 140}, {300, 160}, {300, 180}});
  DrawClear(0);
  SetDrawValign(FA_MIDDLE);
  DrawTextExt("A#A", -1, 6, 100, 100);  // the line height: 16 div 2
  ExpectBlocks(90, 80, 20, 40, {{100, 92}, {100, 100}});
}

TEST_F(GraphicsText, ScaledAndRotatedText) {
  SetTextureInterpolation(false);  // scaled texels stay whole
  DrawTextExtTransformed("AB", -1, -1, 100, 100, 2, 1, 0);
  // Each glyph 8 wide, the pen moving 12 per character.
  auto blocks2x = [](int32_t x, int32_t y) {
    return std::vector<std::pair<int32_t, int32_t>>{{x, y}, {x + 4, y}};
  };
  std::vector<std::pair<int32_t, int32_t>> expected;
  for (auto b : blocks2x(100, 100)) expected.push_back(b);
  for (auto b : blocks2x(112, 100)) expected.push_back(b);
  ExpectBlocks(90, 90, 40, 30, expected);
  DrawClear(0);
  // Half a turn: the text runs to the left and hangs above its start.
  DrawTextExtTransformed("AB", -1, -1, 200, 200, 1, 1, 180);
  EXPECT_EQ(Px(198, 196), 0xFFFFFF);
  EXPECT_EQ(Px(192, 196), 0xFFFFFF);
  EXPECT_EQ(Px(195, 196), 0);
  EXPECT_EQ(Px(198, 203), 0);
  DrawClear(0);
  // Right alignment of a scaled line: the start moves back by the scaled width.
  SetDrawHalign(FA_RIGHT);
  DrawTextExtTransformed("AB", -1, -1, 300, 100, 2, 1, 0);
  EXPECT_EQ(Px(276, 100), 0xFFFFFF);
  EXPECT_EQ(Px(275, 100), 0);
  EXPECT_EQ(Px(295, 107), 0xFFFFFF);  // B: 288..295
  EXPECT_EQ(Px(296, 100), 0);
  DrawClear(0);
  // A quarter turn: the next line is to the right of the first.
  SetDrawHalign(FA_LEFT);
  DrawTextExtTransformed("A#A", 10, -1, 100, 300, 1, 1, 90);
  EXPECT_EQ(Px(102, 298), 0xFFFFFF);
  EXPECT_EQ(Px(112, 298), 0xFFFFFF);
  EXPECT_EQ(Px(109, 298), 0);
}

TEST_F(GraphicsText, GradientsSpreadOverTheLine) {
  DrawTextExtColor("AB", -1, -1, 100, 100, 0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF, 1);
  const int32_t left = Px(100, 104), right = Px(109, 104);
  EXPECT_GT(left & 0xFF, 0xC0) << std::hex << left;       // red on the left
  EXPECT_GT((right >> 16) & 0xFF, 0xC0) << std::hex << right;  // blue on the right
  EXPECT_GT(Px(103, 104) & 0xFF, Px(106, 104) & 0xFF);
  DrawClear(0);
  // Same colours left and right: a vertical gradient in every glyph.
  DrawTextExtColor("AB", -1, -1, 100, 200, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000, 1);
  EXPECT_GT(Px(101, 200) & 0xFF, 0xD0);
  EXPECT_LT(Px(101, 207) & 0xFF, 0x30);
  EXPECT_EQ(Px(101, 200), Px(107, 200));
  DrawClear(0);
  // Half alpha over black.
  DrawTextExtTransformedColor("A", -1, -1, 100, 300, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0.5);
  EXPECT_EQ(Px(101, 303), 0x808080);
}

TEST_F(GraphicsText, ProportionalSpriteFontPlacesTheVisibleColumns) {
  // One subimage, 10 x 8, visible in columns 3..9, its origin (1, 0).
  const int32_t sprite = AddEmptySprite();
  platform::ImageBitmap b;
  b.SetSize(10, 8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 3; x < 10; ++x) b.Scanline(y)[x] = 0xFFFFFFFFu;
  GetSprite(sprite)->SetFromBitmap(&b, false, false, 1, 0);
  const int32_t font = AddSpriteFont(sprite, 'A', true, 1);
  SetDrawFont(font);
  EXPECT_EQ(GetStringWidthExt("AA", -1, -1), 14);  // (9 - 3 + 1) each
  DrawTextExt("AA", -1, -1, 100, 100);
  // Each glyph's visible columns start at its pen (the offset -3), less the origin; an
  // advance of one column less than the glyph shows, plus the separation 1, leaves no gap.
  auto image = CaptureScreenPart(90, 100, 30, 1);
  ASSERT_NE(image, nullptr);
  std::string row;
  for (int32_t x = 0; x < 30; ++x) row += (image->Scanline(0)[x] & 0xFFFFFF) ? '#' : '.';
  EXPECT_EQ(row, std::string(9, '.') + std::string(14, '#') + std::string(7, '.'));
  DrawClear(0);
  ASSERT_TRUE(DeleteSprite(sprite));  // the font now draws nothing
  DrawTextExt("AA", -1, -1, 100, 100);
  EXPECT_EQ(Px(100, 100), 0);
  ClearSprites();
}

}  // namespace
}  // namespace qv
