// The text drawing built-ins, called as compiled code calls them, over the block font
// carried as font 0: the drawn pixels show how many glyphs a number's text has.
#include <gtest/gtest.h>

#include "tests/common/BlockFont.h"
#include "tests/common/RenderFixture.h"
#include "BuiltinCall.h"
#include "runner/builtins/Function_Library.h"
#include "runner/model/Font_Main.h"
#include "runner/render/Graphics_Text.h"
#include "runner/script/Code_Error.h"

namespace qv {
namespace {

using test::R;
using test::S;

class TextBuiltins : public RenderFixture {
 protected:
  // The steps depend on each other: the built-ins must be registered before Call can find them,
  // and the font must be loaded before its textures are made and selected.
  void SetUp() override {
    RenderFixture::SetUp();
    RegisterAllBuiltinFunctions();
    CStream s = test::FontSection({{"fnt_block", test::BlockFontRecord()}});
    ASSERT_TRUE(LoadFonts(s));
    CreateFontTextures();
    SetDrawColor(0xFFFFFF);
    Call("draw_set_font", {R(0.4)});  // rounds to 0
    ASSERT_EQ(TextState.DrawFontIndex, 0);
  }
  // Font and alignment are global, so they are reset for the tests that follow.
  void TearDown() override {
    test::ResetTextState();
    RenderFixture::TearDown();
  }
  // As compiled code calls it; none of these built-ins reports an error.
  static RValue Call(const std::string& name, std::initializer_list<RValue> arguments) {
    int32_t id = -1;
    RValue result;
    // An unknown name leaves id at -1, so returning here also keeps it from being used as an index
    // below.
    if (!FindFunctionId(name, id) || GetFunctionArgCount(id) != static_cast<int32_t>(arguments.size())) {
      ADD_FAILURE() << name << " is not registered with " << arguments.size() << " arguments";
      return result;
    }
    // The handler gets a full array of slots, with argc telling how many were given; the rest stay
    // default values.
    std::array<RValue, BUILTIN_ARG_SLOTS> args{};
    int32_t argc = 0;
    for (const RValue& a : arguments) args[static_cast<size_t>(argc++)] = a;
    ErrorChannel.ErrorOccurred = false;
    BuiltinFunctions()[static_cast<size_t>(id)].handler(nullptr, nullptr, argc, args.data(), result);
    EXPECT_FALSE(ErrorChannel.ErrorOccurred) << name;
    return result;
  }
  // How many glyph blocks are lit on the row, from x on.
  static int32_t GlyphsOnRow(int32_t x, int32_t y) {
    // Samples one pixel in each of 20 glyph cells. A space lights nothing and so is not counted.
    int32_t count = 0;
    for (int32_t i = 0; i < 20; ++i)
      if (Px(x + i * test::BLOCK_ADVANCE, y) == 0xFFFFFF) ++count;
    return count;
  }
};

TEST_F(TextBuiltins, NumbersAreDrawnAsTheirText) {
  // A fraction is written with two decimals and a whole number with none: 2.5 is drawn as 2.50,
  // four glyphs, and 3.14159 as 3.14, also four.
  const struct {
    double value;
    int32_t glyphs;
  } cases[] = {{5, 1}, {-12, 3}, {2.5, 4}, {-0.25, 5}, {3.14159, 4}};
  int32_t y = 10;
  for (const auto& c : cases) {
    EXPECT_EQ(Call("draw_text", {R(10), R(y), R(c.value)}).real, 0);
    EXPECT_EQ(GlyphsOnRow(10, y + 2), c.glyphs) << c.value;
    // Each text gets its own row, so glyphs from one case can't be counted in the next.
    y += 20;
  }
  Call("draw_text", {R(10), R(y), S("a b")});
  EXPECT_EQ(GlyphsOnRow(10, y + 2), 2);
}

TEST_F(TextBuiltins, MeasuresTakeTheStringAsItStands) {
  // The # breaks the line, and the wider part, abc, gives 3 cells of 6 pixels.
  EXPECT_EQ(Call("string_width", {S("abc#de")}).real, 18);
  EXPECT_EQ(Call("string_width", {R(12345)}).real, 1);  // a real has no string part
  EXPECT_EQ(Call("string_height", {S("a#b#c")}).real, 3 * test::BLOCK_H);
  EXPECT_EQ(Call("string_height", {S("")}).real, 1);
  // The separation replaces the line height between lines, and the last line adds its own height.
  EXPECT_EQ(Call("string_height_ext", {S("a#b"), R(20), R(-1)}).real, test::BLOCK_H + 20);
  // 18.4 rounds to 18, too narrow for the 30 pixels of the whole text. The first line keeps its
  // space, so it measures 3 cells, or 18.
  EXPECT_EQ(Call("string_width_ext", {S("aa bb"), R(0), R(18.4)}).real, 18);
  EXPECT_EQ(Call("string_height_ext", {S("aa bb"), R(10.5), R(1)}).real, test::BLOCK_H + 10);  // 10.5 -> 10
}

TEST_F(TextBuiltins, SettersRoundAndDefault) {
  // 1.5 rounds to 2, which is right alignment; a value outside the range falls back to left.
  Call("draw_set_halign", {R(1.5)});
  EXPECT_EQ(TextState.DrawHalign, FA_RIGHT);
  Call("draw_set_halign", {R(5)});
  EXPECT_EQ(TextState.DrawHalign, FA_LEFT);
  Call("draw_set_valign", {R(1)});
  EXPECT_EQ(TextState.DrawValign, FA_MIDDLE);
  Call("draw_set_valign", {R(-1)});
  EXPECT_EQ(TextState.DrawValign, FA_TOP);
  Call("draw_set_font", {R(-7)});
  EXPECT_EQ(TextState.DrawFontIndex, -1);
  Call("draw_set_font", {R(0)});
  EXPECT_EQ(TextState.DrawFontIndex, 0);
}

TEST_F(TextBuiltins, ExtendedAndColouredForms) {
  Call("draw_set_valign", {R(1)});
  // Two gaps of 15 plus one glyph height, halved, put the top 22 pixels higher: row 78 is lit and
  // row 77 stays dark.
  Call("draw_text_ext", {R(100), R(100), S("A#A#A"), R(15), R(-1)});  // 22 above
  EXPECT_EQ(Px(100, 78), 0xFFFFFF);
  EXPECT_EQ(Px(100, 77), 0);
  // Back to top alignment, so that the y values below are the top edges of the text.
  Call("draw_set_valign", {R(0)});
  Call("draw_text_ext_color", {R(200), R(100), S("AB CD"), R(-1), R(24), R(255), R(255), R(255), R(255), R(1)});
  EXPECT_EQ(Px(201, 101), 0x0000FF);  // "AB " on the first line, in red
  EXPECT_EQ(Px(201, 109), 0x0000FF);
  Call("draw_text_transformed", {R(300), R(100), S("A"), R(2), R(2), R(0)});
  // At scale 2 this pixel, 5 across and 14 down, comes from glyph pixel 2, 7.
  EXPECT_EQ(Px(305, 114), 0xFFFFFF);
  Call("draw_text_transformed_color",
       {R(400), R(100), S("A"), R(1), R(1), R(0), R(65280), R(65280), R(65280), R(65280), R(1)});
  EXPECT_EQ(Px(401, 101), 0x00FF00);
  Call("draw_text_ext_transformed", {R(100), R(300), S("A#A"), R(20), R(-1), R(1), R(1), R(0)});
  EXPECT_EQ(Px(101, 321), 0xFFFFFF);
  Call("draw_text_ext_transformed_color", {R(200), R(300), S("A#A"), R(20), R(-1), R(1), R(1), R(0), R(16711680),
                                           R(16711680), R(16711680), R(16711680), R(0.5)});
  // 16711680 is 0xFF0000, and half alpha over black turns 255 into 128, or 0x80.
  EXPECT_EQ(Px(201, 321), 0x800000);
  EXPECT_EQ(Call("draw_text_color", {R(0), R(0), S("A"), R(0), R(0), R(0), R(0), R(1)}).real, 0);
}

}  // namespace
}  // namespace qv
