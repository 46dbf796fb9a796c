// The font built-ins, called as compiled code calls them, on the game's font list: a
// block font from the game data, an empty slot, fonts made from system fonts and from
// sprites.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runner/support/BM32_Bitmap.h"
#include "runner/model/Font_Main.h"
#include "runner/model/Sprite_Main.h"
#include "tests/builtins/BuiltinCall.h"
#include "tests/common/BlockFont.h"
#include "tests/common/RenderFixture.h"

namespace qv {
namespace {

using test::R;
using test::S;
using test::CallOutcome;

// Fonts: 0 is the block font "Block", size 14, bold, first 32, last 127; slot 1 is
// empty. Sprites: 0 is 10 x 12 with three subimages whose pixels are opaque only in
// columns 3..9; 1 is 4 x 4 with 100 subimages.
class FontBuiltins : public test::BuiltinTest {
 protected:
  // Resource ids are positions in the lists, so the font and sprite lists must be empty when this
  // runs. The device is opened first and the resources are built after it.
  void SetUp() override {
    BuiltinTest::SetUp();
    device_.Open();
    // A fatal assertion inside a called function ends only that function, so the failure has to be
    // asked for here before anything else is built.
    if (HasFatalFailure()) return;
    RFontRecord block = test::BlockFontRecord();
    block.size = 14;
    block.bold = true;
    block.italic = false;
    // The pair with an empty name and a default record becomes slot 1. It keeps its place in the
    // list, which is why the next font made gets id 2.
    CStream section = test::FontSection({{"fnt_block", block}, {"", {}}});
    ASSERT_TRUE(LoadFonts(section));

    TBitmap32 columns;
    columns.SetSizeFilled(10, 12, 0x00000000u);
    // The third argument is a width: 3 + 7 - 1 = 9, so columns 3 to 9 become opaque and columns 0
    // to 2 stay clear. Proportional advances are measured from these bounds.
    columns.FillRect(3, 0, 7, 12, 0xFFFFFFFFu, BM32_COPY);
    auto picture = columns.MakeBitmap();
    auto s0 = std::make_unique<CSprite>();
    s0->SetFromBitmap(picture.get(), false, false, 0, 0);
    // SetFromBitmap made subimage 0 and these two calls make 1 and 2. The three subimages give the
    // character ranges 65..67 and 32..34 in the tests below.
    s0->AddFromBitmap(picture.get(), false, false);
    s0->AddFromBitmap(picture.get(), false, false);
    TBitmap32 small;
    small.SetSizeFilled(4, 4, 0xFFFFFFFFu);
    auto smallPicture = small.MakeBitmap();
    auto s1 = std::make_unique<CSprite>();
    s1->SetFromBitmap(smallPicture.get(), false, false, 0, 0);
    // The count starts at 1 because subimage 0 exists already, so 99 additions give 100.
    for (int32_t i = 1; i < 100; ++i) s1->AddFromBitmap(smallPicture.get(), false, false);
    ASSERT_EQ(s1->GetCount(), 100);
    Sprites.items.push_back(std::move(s0));
    Sprites.items.push_back(std::move(s1));
    Sprites.names = {"spr_columns", "spr_small"};
  }
  // The lists outlive the fixture object, so they are emptied here; leftovers would shift the ids
  // that the next test expects. They go before the device is closed.
  void TearDown() override {
    ClearFonts();
    ClearSprites();
    device_.Close();
    BuiltinTest::TearDown();
  }

  RenderDevice device_;
};

// For a missing font the property queries answer -1, but font_exists answers 0, since it is a yes
// or no question. The empty slot and the id -1 must behave alike.
TEST_F(FontBuiltins, QueriesOnExistingAndMissingFonts) {
  struct Case {
    std::string name;
    double block, empty_slot, outside;
  };
  const std::vector<Case> cases = {
      {"font_exists", 1, 0, 0},        {"font_get_size", 14, -1, -1},  {"font_get_bold", 1, -1, -1},
      {"font_get_italic", 0, -1, -1},  {"font_get_first", 32, -1, -1}, {"font_get_last", 127, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Real(c.name, {R(0.4)}), c.block) << c.name;  // 0.4 rounds to 0
    EXPECT_EQ(Real(c.name, {R(1)}), c.empty_slot) << c.name;
    EXPECT_EQ(Real(c.name, {R(-1)}), c.outside) << c.name;
  }
  EXPECT_EQ(Text("font_name", {R(0)}), "fnt_block");
  EXPECT_EQ(Text("font_get_name", {R(1)}), "<undefined>");
  EXPECT_EQ(Text("font_get_name", {R(9)}), "<undefined>");
  EXPECT_EQ(Text("font_get_fontname", {R(0)}), "Block");
  EXPECT_EQ(Text("font_get_fontname", {R(1)}), "");  // a string, not -1
  EXPECT_EQ(Text("font_get_fontname", {R(9)}), "");
}

TEST_F(FontBuiltins, AddedFontsClampTheirRangeAndAreDeletedOnce) {
  // The numbers sit just beside the limits: size 10.4 rounds to 10, 0.5 is true while 0.49 is
  // false, and the range -10..300 is cut to 0..255.
  const double id = Real("font_add", {S("Arial"), R(10.4), R(0.5), R(0.49), R(-10), R(300)});
  EXPECT_EQ(id, 2);  // appended after the empty slot, which stays empty
  EXPECT_EQ(Real("font_exists", {R(1)}), 0);
  EXPECT_EQ(Text("font_get_name", {R(id)}), "__newfont2");
  EXPECT_EQ(Text("font_get_fontname", {R(id)}), "Arial");
  EXPECT_EQ(Real("font_get_size", {R(id)}), 10);
  EXPECT_EQ(Real("font_get_bold", {R(id)}), 1);    // true from 0.5
  EXPECT_EQ(Real("font_get_italic", {R(id)}), 0);  // below 0.5
  EXPECT_EQ(Real("font_get_first", {R(id)}), 0);
  EXPECT_EQ(Real("font_get_last", {R(id)}), 255);

  EXPECT_EQ(Real("font_delete", {R(id)}), 1);
  EXPECT_EQ(Real("font_exists", {R(id)}), 0);
  // The first delete emptied the slot, so this one is refused: a message is raised and the value
  // is 0, where the first call answered 1.
  CallOutcome again = Call("font_delete", {R(id)});
  EXPECT_EQ(again.error, "Trying to delete non-existing font.");
  EXPECT_EQ(again.value.real, 0);
  EXPECT_EQ(Real("font_add", {S("Arial"), R(12), R(0), R(0), R(32), R(127)}), 3);  // ids are not reused
}

TEST_F(FontBuiltins, ReplacedFontsKeepTheResourceName) {
  // Size, bold, italic and both range ends differ from those of the block font, so a property that
  // was not replaced would show up.
  EXPECT_EQ(Real("font_replace", {R(0), S("Courier New"), R(9), R(0), R(1), R(48), R(57)}), 1);
  EXPECT_EQ(Text("font_get_name", {R(0)}), "fnt_block");
  EXPECT_EQ(Text("font_get_fontname", {R(0)}), "Courier New");
  EXPECT_EQ(Real("font_get_size", {R(0)}), 9);
  EXPECT_EQ(Real("font_get_bold", {R(0)}), 0);
  EXPECT_EQ(Real("font_get_italic", {R(0)}), 1);
  EXPECT_EQ(Real("font_get_first", {R(0)}), 48);
  EXPECT_EQ(Real("font_get_last", {R(0)}), 57);

  // The three subimages start at 65, so they cover 65 + 3 - 1 = 67, that is 'A' to 'C'. The face
  // name becomes empty because a sprite font has none.
  EXPECT_EQ(Real("font_replace_sprite", {R(0), R(0), R(65), R(0), R(2)}), 1);
  EXPECT_EQ(Text("font_get_name", {R(0)}), "fnt_block");
  EXPECT_EQ(Text("font_get_fontname", {R(0)}), "");
  EXPECT_EQ(Real("font_get_first", {R(0)}), 65);
  EXPECT_EQ(Real("font_get_last", {R(0)}), 67);
  EXPECT_EQ(GetFont(0)->GetSprite(), 0);
  EXPECT_EQ(GetFont(0)->GetCharAdvance('B'), 10 + 2);  // not proportional: the whole subimage
}

TEST_F(FontBuiltins, SpriteFontsMapSubimagesToCharacters) {
  const double id = Real("font_add_sprite", {R(0), R(32), R(1), R(1)});
  EXPECT_EQ(id, 2);
  EXPECT_EQ(Text("font_get_name", {R(id)}), "__newfont2");
  EXPECT_EQ(Text("font_get_fontname", {R(id)}), "");
  EXPECT_EQ(Real("font_get_first", {R(id)}), 32);
  EXPECT_EQ(Real("font_get_last", {R(id)}), 34);
  const CFont* font = GetFont(static_cast<int32_t>(id));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetCharAdvance(33), 6 + 1);  // columns 3..9: right - left, and the separation
  EXPECT_EQ(font->GetTextHeight("!"), 12);

  // A last character of 200 + 100 - 1 = 299 would not fit, so the range ends at 255 and the
  // remaining subimages have no character.
  const double cut = Real("font_add_sprite", {R(1), R(200), R(0), R(0)});
  EXPECT_EQ(Real("font_get_first", {R(cut)}), 200);
  EXPECT_EQ(Real("font_get_last", {R(cut)}), 255);  // 100 subimages, only 56 characters left
  // The first character is clamped before the last is worked out: 0 + 100 - 1 = 99. Starting from
  // -5 would have given 94.
  const double clamped = Real("font_add_sprite", {R(1), R(-5), R(0), R(0)});
  EXPECT_EQ(Real("font_get_first", {R(clamped)}), 0);
  EXPECT_EQ(Real("font_get_last", {R(clamped)}), 99);
}

TEST_F(FontBuiltins, MissingFontsAndSpritesGiveTheirMessages) {
  struct Case {
    std::string name;
    std::vector<RValue> args;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"font_add_sprite", {R(2), R(32), R(0), R(0)}, "Trying to create font from non-existing sprite."},
      {"font_add_sprite", {R(-1), R(32), R(0), R(0)}, "Trying to create font from non-existing sprite."},
      {"font_replace", {R(1), S("Arial"), R(9), R(0), R(0), R(32), R(127)}, "Trying to replace non-existing font."},
      {"font_replace", {R(5), S("Arial"), R(9), R(0), R(0), R(32), R(127)}, "Trying to replace non-existing font."},
      {"font_replace_sprite", {R(1), R(0), R(32), R(0), R(0)}, "Trying to replace non-existing font."},
      {"font_replace_sprite", {R(0), R(7), R(32), R(0), R(0)}, "Trying to replace font from non-existing sprite."},
      {"font_delete", {R(1)}, "Trying to delete non-existing font."},
      {"font_delete", {R(-3)}, "Trying to delete non-existing font."},
  };
  for (const Case& c : cases) {
    CallOutcome outcome = CallAs(nullptr, c.name, c.args);
    EXPECT_EQ(outcome.error, c.error) << c.name;
    EXPECT_TRUE(outcome.value.IsReal()) << c.name;
    EXPECT_EQ(outcome.value.real, 0) << c.name;
  }
  // Nothing was made, and the font whose sprite was missing is untouched.
  EXPECT_EQ(FontCount(), 2);
  EXPECT_EQ(Text("font_get_fontname", {R(0)}), "Block");
  EXPECT_EQ(Real("font_get_first", {R(0)}), 32);
}

}  // namespace
}  // namespace qv
