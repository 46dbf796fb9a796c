/*
 * Builds a font section with three slots, the middle one empty, loads it before each test and
 * clears the shared list afterwards. Ids 0 and 2 therefore hold fonts while 1 is a gap that still
 * counts. On that list the tests check lookups, a loader failure, and adding, replacing and
 * deleting fonts at run time.
 */
#include "runner/model/Font_Main.h"

#include <gtest/gtest.h>

#include "tests/common/BlockFont.h"

namespace qv {
namespace {

class FontListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CStream s = test::FontSection({{"fnt_a", test::BlockFontRecord()}, {"", {}}, {"fnt_b", test::BlockFontRecord()}});
    ASSERT_TRUE(LoadFonts(s));
  }
  void TearDown() override { ClearFonts(); }
};

TEST_F(FontListTest, LoadedFontsAndLookups) {
  EXPECT_EQ(FontCount(), 3);
  EXPECT_TRUE(FontExists(0));
  EXPECT_FALSE(FontExists(1));
  EXPECT_EQ(GetFontName(1), "<undefined>");
  EXPECT_EQ(FindFontByName("fnt_b"), 2);
  EXPECT_EQ(FindFontByName("FNT_B"), -1);
  EXPECT_EQ(GetFont(2)->GetTextWidth("abc"), 3 * test::BLOCK_ADVANCE);
}

TEST_F(FontListTest, BadRecordStopsTheLoader) {
  RFontRecord bad = test::BlockFontRecord();
  bad.atlas.resize(10);
  CStream s = test::FontSection({{"fnt", bad}});
  EXPECT_FALSE(LoadFonts(s));
}

TEST_F(FontListTest, RunTimeFonts) {
  const int32_t id = AddFont("Arial", 10, false, true, 32, 127);
  // Loaded slots occupy ids 0 to 2, the empty one included, so the first added font gets 3 and its
  // generated name ends in that id.
  EXPECT_EQ(id, 3);
  EXPECT_EQ(GetFontName(id), "__newfont3");
  EXPECT_TRUE(GetFont(id)->GetItalic());
  EXPECT_EQ(AddSpriteFont(12345, 32, true, 1), 4);  // no such sprite: still a font
  EXPECT_EQ(GetFont(4)->GetSprite(), -1);

  EXPECT_TRUE(ReplaceFont(1, "Courier New", 14, true, false, 48, 57));  // the empty slot
  ASSERT_TRUE(FontExists(1));
  EXPECT_EQ(GetFont(1)->GetFirst(), 48);
  EXPECT_TRUE(ReplaceFont(0, "Times New Roman", 9, false, false, 32, 127));
  EXPECT_EQ(GetFontName(0), "fnt_a");  // the slot keeps its name
  EXPECT_EQ(GetFont(0)->GetName(), "Times New Roman");
  // Five slots exist by now, so 5 is one past the end; it is refused rather than appended.
  EXPECT_FALSE(ReplaceFont(5, "Arial", 9, false, false, 32, 127));
  EXPECT_FALSE(ReplaceSpriteFont(-1, 0, 32, true, 0));
  EXPECT_TRUE(ReplaceSpriteFont(2, 0, 32, true, 0));

  EXPECT_TRUE(DeleteFont(2));
  EXPECT_FALSE(DeleteFont(2));
  EXPECT_EQ(FindFontByName("fnt_b"), -1);
  EXPECT_EQ(FontCount(), 5);  // ids are never reused
}

}  // namespace
}  // namespace qv
