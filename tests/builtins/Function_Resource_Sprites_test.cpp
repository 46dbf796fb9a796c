// The sprite and background built-ins, called as compiled code calls them, on the game's
// resource lists, with image files written to a scratch folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runner/builtins/Function_File.h"
#include "runner/support/BM32_Bitmap.h"
#include "runner/model/Background_Main.h"
#include "runner/model/Sprite_Main.h"
#include "runner/support/Support_Number.h"
#include "tests/builtins/BuiltinCall.h"
#include "tests/common/RenderFixture.h"

namespace qv {
namespace {

using test::R;
using test::S;

// A bitmap of w x h, left half opaque red and right half opaque blue.
TBitmap32 Halves(int32_t w, int32_t h) {
  TBitmap32 b;
  b.SetSizeFilled(w, h, 0xFFFF0000u);
  // The right part takes w - w / 2 columns so that an odd width is still filled: for w = 3 one
  // column is red and two are blue. Pixels hold alpha in the top byte, then red, green and blue.
  b.FillRect(w / 2, 0, w - w / 2, h, 0xFF0000FFu, BM32_COPY);
  return b;
}

// Sprites: 0 is 20 x 10 with the origin (5, 2); slot 1 is empty; 2 has no subimages.
// Backgrounds: 0 is 8 x 6; slot 1 is empty. Files go to a fresh folder.
class SpriteBuiltins : public test::BuiltinTest {
 protected:
  // The ids in the tests are positions in the lists, so the sprite and background lists must be
  // empty here.
  void SetUp() override {
    BuiltinTest::SetUp();
    device_.Open();
    // A fatal failure while the device opens does not leave this function by itself, so it is
    // checked before the folder and the resources are made.
    if (HasFatalFailure()) return;
    // mkdtemp writes the folder's real name over the X characters, so this has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/qv_test_sprites_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    TBitmap32 halves = Halves(20, 10);
    auto bitmap = halves.MakeBitmap();
    auto s0 = std::make_unique<CSprite>();
    s0->SetFromBitmap(bitmap.get(), false, false, 5, 2);
    Sprites.items.push_back(std::move(s0));
    // A null entry is a deleted or empty slot, which counts as missing. The next entry is a sprite
    // that exists but has no subimages, and the queries tell the two apart.
    Sprites.items.push_back(nullptr);
    Sprites.items.push_back(std::make_unique<CSprite>());
    Sprites.names = {"spr_halves", "", "spr_empty"};
    auto b0 = std::make_unique<CBackground>();
    // Green has the same value whether a colour has red or blue in its top byte, so this one reads
    // the same in both orders.
    b0->FillWithColor(8, 6, 0x00FF00);
    Backgrounds.items.push_back(std::move(b0));
    Backgrounds.items.push_back(nullptr);
    Backgrounds.names = {"bk_green", ""};
  }
  void TearDown() override {
    ClearSprites();
    ClearBackgrounds();
    // Secure mode is a global setting. It is put back here too, so that a test that ends early
    // cannot leave it on for the next one.
    SecureMode = false;
    device_.Close();
    // SetUp may have stopped before the folder was made, and then the name is empty and there is
    // nothing to remove.
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    BuiltinTest::TearDown();
  }
  // Writes a w x h PNG under the name (relative to the folder) and gives its full path.
  std::string WritePicture(const std::string& name, int32_t w, int32_t h) {
    const std::string path = folder_ + "/" + name;
    // The name may contain folders, such as "Pics/Strip.png", and these have to exist before the
    // file can be written.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(Halves(w, h).SaveToFile(path)) << path;
    return path;
  }
  // Lets the case tables give plain numbers for calls without string arguments.
  static std::vector<RValue> Reals(const std::vector<double>& values) {
    std::vector<RValue> out;
    for (double v : values) out.push_back(R(v));
    return out;
  }

  RenderDevice device_;
  std::string folder_;
};

TEST_F(SpriteBuiltins, QueriesAnswerMinusOneForAMissingSprite) {
  struct Case {
    std::string name;
    double sprite0, empty_slot, no_subimages, outside;
  };
  // The columns follow the sprite ids 0, 1, 2 and -1. A sprite without subimages exists and
  // answers 0 for its count, offsets and box, but 1 for its width and height; a missing one
  // answers -1, except to sprite_exists.
  const std::vector<Case> cases = {
      {"sprite_exists", 1, 0, 1, 0},         {"sprite_get_number", 1, -1, 0, -1},
      {"sprite_get_width", 20, -1, 1, -1},   {"sprite_get_height", 10, -1, 1, -1},
      {"sprite_get_xoffset", 5, -1, 0, -1},  {"sprite_get_yoffset", 2, -1, 0, -1},
      {"sprite_get_bbox_left", 0, -1, 0, -1}, {"sprite_get_bbox_right", 19, -1, 0, -1},
      {"sprite_get_bbox_top", 0, -1, 0, -1},  {"sprite_get_bbox_bottom", 9, -1, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Real(c.name, {R(0.4)}), c.sprite0) << c.name;  // 0.4 rounds to 0
    EXPECT_EQ(Real(c.name, {R(1)}), c.empty_slot) << c.name;
    EXPECT_EQ(Real(c.name, {R(2)}), c.no_subimages) << c.name;
    EXPECT_EQ(Real(c.name, {R(-1)}), c.outside) << c.name;
  }
  EXPECT_EQ(Text("sprite_name", {R(0)}), "spr_halves");
  EXPECT_EQ(Text("sprite_get_name", {R(1)}), "<undefined>");
  EXPECT_EQ(Text("sprite_get_name", {R(7)}), "<undefined>");
  EXPECT_EQ(Real("background_exists", {R(0)}), 1);
  EXPECT_EQ(Real("background_exists", {R(1)}), 0);
  EXPECT_EQ(Real("background_get_width", {R(0)}), 8);
  EXPECT_EQ(Real("background_get_height", {R(0)}), 6);
  EXPECT_EQ(Real("background_get_width", {R(1)}), -1);
  EXPECT_EQ(Real("background_get_height", {R(5)}), -1);
  EXPECT_EQ(Text("background_name", {R(0)}), "bk_green");
  EXPECT_EQ(Text("background_get_name", {R(1)}), "<undefined>");
}

TEST_F(SpriteBuiltins, MissingResourcesGiveTheirMessages) {
  struct Case {
    std::string name;
    std::vector<RValue> args;
    std::string error;  // empty: silent
  };
  // Some calls have two faults, and the message shows which check comes first. In sprite_merge
  // with 1 and 1 both sprites are missing and the destination is reported; the replace calls name
  // a missing resource before the file matters.
  const std::vector<Case> cases = {
      {"sprite_add_from_screen", Reals({1, 0, 0, 4, 4, 0, 0}), "Trying to add to non-existing sprite."},
      {"sprite_replace", {R(1), S("x.png"), R(1), R(0), R(0), R(0), R(0)}, "Trying to replace non-existing sprite."},
      {"sprite_replace_sprite", {R(9), S("x.spr")}, "Trying to replace non-existing sprite."},
      {"sprite_delete", Reals({1}), "Trying to delete non-existing sprite."},
      {"sprite_duplicate", Reals({-1}), "Trying to duplicate non-existing sprite."},
      {"sprite_assign", Reals({0, 1}), "Error assigning a sprite."},
      {"sprite_assign", Reals({3, 0}), "Error assigning a sprite."},
      {"sprite_merge", Reals({1, 1}), "Trying to merge to non-existing sprite."},
      {"sprite_merge", Reals({0, 1}), "Trying to merge from non-existing sprite."},
      {"sprite_collision_mask", Reals({1, 0, 0, 0, 0, 0, 0, 0, 0}),
       "Trying to set collision mode for non-existing sprite."},
      {"sprite_set_offset", Reals({1, 3, 3}), ""},
      {"sprite_set_alpha_from_sprite", Reals({0, 1}), ""},
      {"sprite_set_alpha_from_sprite", Reals({1, 0}), ""},
      {"background_replace", {R(1), S("x.png"), R(0), R(0)}, "Trying to replace non-existing background."},
      {"background_replace_background", {R(1), S("x.bkg")}, "Trying to replace non-existing background."},
      {"background_delete", Reals({1}), "Trying to delete non-existing background."},
      {"background_duplicate", Reals({2}), "Trying to duplicate non-existing background."},
      {"background_assign", Reals({0, 1}), "Error assigning a background."},
      {"background_assign", Reals({-1, 0}), "Error assigning a background."},
      {"background_set_alpha_from_background", Reals({1, 0}), ""},
  };
  for (const Case& c : cases) {
    test::CallOutcome got = CallAs(nullptr, c.name, c.args);
    EXPECT_EQ(got.error, c.error) << c.name;
    EXPECT_TRUE(got.value.IsReal()) << c.name;
    // A call refused for a missing resource differs from one whose file cannot be loaded:
    // sprite_add answers -1 in that case.
    EXPECT_EQ(got.value.real, 0) << c.name << ": a refused call answers 0, not -1";
  }
  EXPECT_EQ(SpriteCount(), 3) << "nothing was appended";
  EXPECT_EQ(BackgroundCount(), 2);
  EXPECT_EQ(Real("sprite_get_width", {R(0)}), 20) << "a failed assignment changes nothing";
}

TEST_F(SpriteBuiltins, AddingFromImageFiles) {
  // A 100-pixel strip cut in three: 33 pixels each, the last column dropped. The name is
  // written the game's way, with "\" and in another letter case than on disk.
  WritePicture("Pics/Strip.png", 100, 8);
  // The leading slash is cut off and written as a backslash, as are those of the last two parts.
  // The result looks like \tmp/qv_test_sprites_ab\pics\STRIP.png, so it also mixes both
  // separators.
  const std::string game_name = "\\" + folder_.substr(1) + "\\pics\\STRIP.png";
  // The arguments after the name are the number of subimages, two flags and the origin. 100 / 3
  // gives 33, and 3 * 33 = 99 leaves one column over.
  const double id = Real("sprite_add", {S(game_name), R(3), R(0), R(0), R(4), R(5)});
  EXPECT_EQ(id, 3);
  EXPECT_EQ(Text("sprite_get_name", {R(id)}), "__newsprite3");
  EXPECT_EQ(Real("sprite_get_number", {R(id)}), 3);
  EXPECT_EQ(Real("sprite_get_width", {R(id)}), 33);
  EXPECT_EQ(Real("sprite_get_height", {R(id)}), 8);
  EXPECT_EQ(Real("sprite_get_xoffset", {R(id)}), 4);
  EXPECT_EQ(Real("sprite_get_yoffset", {R(id)}), 5);
  // A missing file: -1, no message, and the next sprite takes the same id.
  EXPECT_EQ(Real("sprite_add", {S(folder_ + "/none.png"), R(1), R(0), R(0), R(0), R(0)}), -1);
  // The id is 4, directly after 3, because the failed call before it put nothing into the list.
  EXPECT_EQ(Real("sprite_add", {S(game_name), R(0), R(0), R(0), R(0), R(0)}), 4);
  EXPECT_EQ(Real("sprite_get_number", {R(4)}), 1) << "a count below 1 counts as 1";
  EXPECT_EQ(Real("sprite_get_width", {R(4)}), 100);

  // Replacing keeps the id and the name.
  const std::string square = WritePicture("square.png", 16, 16);
  // A picture 16 wide cut into two subimages gives 8 for each, unlike the old width of 20.
  EXPECT_EQ(Real("sprite_replace", {R(0), S(square), R(2), R(0), R(0), R(1), R(1)}), 1);
  EXPECT_EQ(Real("sprite_get_width", {R(0)}), 8);
  EXPECT_EQ(Real("sprite_get_number", {R(0)}), 2);
  EXPECT_EQ(Text("sprite_get_name", {R(0)}), "spr_halves");
  // When the file is missing, replacing answers 0 although adding answers -1. Sprite 2 exists, so
  // this is the file check and not the check for a missing sprite.
  EXPECT_EQ(Real("sprite_replace", {R(2), S(folder_ + "/none.png"), R(1), R(0), R(0), R(0), R(0)}), 0);
  EXPECT_EQ(Real("sprite_add_sprite", {S(square)}), -1) << "a picture is not a single-sprite file";
  EXPECT_EQ(Real("sprite_replace_sprite", {R(0), S(folder_ + "/none.spr")}), 0);

  // Backgrounds alike.
  const double b = Real("background_add", {S(game_name), R(0), R(0)});
  EXPECT_EQ(b, 2);
  EXPECT_EQ(Text("background_get_name", {R(b)}), "__newbackground2");
  EXPECT_EQ(Real("background_get_width", {R(b)}), 100);
  EXPECT_EQ(Real("background_add", {S(folder_ + "/none.png"), R(0), R(0)}), -1);
  EXPECT_EQ(Real("background_replace", {R(0), S(square), R(0), R(0)}), 1);
  EXPECT_EQ(Real("background_get_width", {R(0)}), 16);
  EXPECT_EQ(Real("background_replace", {R(0), S(folder_ + "/none.png"), R(0), R(0)}), 0);
  EXPECT_EQ(Real("background_add_background", {S(square)}), -1);
  // Two slots from SetUp and the one successful addition; neither the failed calls nor the
  // replacements made a new entry.
  EXPECT_EQ(BackgroundCount(), 3);
}

TEST_F(SpriteBuiltins, DeletingDuplicatingAndAssigning) {
  EXPECT_EQ(Real("sprite_duplicate", {R(0)}), 3);
  EXPECT_EQ(Text("sprite_get_name", {R(3)}), "__newsprite3");
  EXPECT_EQ(Real("sprite_get_width", {R(3)}), 20);
  // Halves go to the even number, away from zero in both cases here: -1.5 becomes -2 and 7.5
  // becomes 8.
  Real("sprite_set_offset", {R(3), R(-1.5), R(7.5)});
  EXPECT_EQ(Real("sprite_get_xoffset", {R(3)}), -2);
  EXPECT_EQ(Real("sprite_get_yoffset", {R(3)}), 8);
  EXPECT_EQ(Real("sprite_get_xoffset", {R(0)}), 5) << "the copy is deep";
  // The slot stays in the list after the delete, so the id 3 is now missing and the next copy gets
  // 4.
  EXPECT_EQ(Real("sprite_delete", {R(3)}), 1);
  EXPECT_EQ(Real("sprite_exists", {R(3)}), 0);
  EXPECT_EQ(Real("sprite_get_width", {R(3)}), -1);
  EXPECT_EQ(Call("sprite_delete", {R(3)}).error, "Trying to delete non-existing sprite.");
  EXPECT_EQ(Real("sprite_duplicate", {R(0)}), 4) << "ids are never reused";

  // Onto itself the sprite is kept; onto an empty slot the slot gets a copy.
  EXPECT_EQ(Real("sprite_assign", {R(0), R(0)}), 0);
  EXPECT_EQ(Real("sprite_get_width", {R(0)}), 20);
  EXPECT_EQ(Real("sprite_get_number", {R(0)}), 1);
  Real("sprite_assign", {R(1), R(0)});
  EXPECT_EQ(Real("sprite_exists", {R(1)}), 1);
  EXPECT_EQ(Real("sprite_get_xoffset", {R(1)}), 5);
  // A sprite without subimages is a valid source, and the target loses the subimage it had.
  Real("sprite_assign", {R(0), R(2)});
  EXPECT_EQ(Real("sprite_get_number", {R(0)}), 0);
  EXPECT_EQ(Real("sprite_get_width", {R(0)}), 1) << "a sprite without subimages is 1 wide";

  EXPECT_EQ(Real("background_duplicate", {R(0)}), 2);
  EXPECT_EQ(Real("background_get_width", {R(2)}), 8);
  EXPECT_EQ(Real("background_assign", {R(0), R(0)}), 0);
  EXPECT_EQ(Real("background_get_width", {R(0)}), 8);
  // Slot 1 is empty, but as a target that is allowed; only a missing source or an id outside the
  // list is refused.
  Real("background_assign", {R(1), R(0)});
  EXPECT_EQ(Real("background_exists", {R(1)}), 1);
  EXPECT_EQ(Real("background_delete", {R(0)}), 1);
  EXPECT_EQ(Real("background_exists", {R(0)}), 0);
  EXPECT_EQ(Text("background_get_name", {R(0)}), "<undefined>");
}

TEST_F(SpriteBuiltins, MasksMergesAndAlpha) {
  // A given rectangle is clamped to the image; shape 7 leaves no solid cell.
  Real("sprite_collision_mask", {R(0), R(0), R(2), R(-5), R(-5), R(1000), R(1000), R(7), R(0)});
  // The rectangle reached from -5 to 1000 on both axes. Clamped to an image of 20 x 10 it becomes
  // 0..19 and 0..9.
  EXPECT_EQ(Real("sprite_get_bbox_left", {R(0)}), 0);
  EXPECT_EQ(Real("sprite_get_bbox_top", {R(0)}), 0);
  EXPECT_EQ(Real("sprite_get_bbox_right", {R(0)}), 19);
  EXPECT_EQ(Real("sprite_get_bbox_bottom", {R(0)}), 9);
  // The mask has to exist even though none of its cells is solid.
  ASSERT_NE(GetSprite(0)->GetMask(0), nullptr);
  // This rectangle lies inside the image, so its sides come back unchanged: left 3, top 1, right
  // 6, bottom 4.
  Real("sprite_collision_mask", {R(0), R(0), R(2), R(3), R(1), R(6), R(4), R(1), R(0)});
  EXPECT_EQ(Real("sprite_get_bbox_left", {R(0)}), 3);
  EXPECT_EQ(Real("sprite_get_bbox_top", {R(0)}), 1);
  EXPECT_EQ(Real("sprite_get_bbox_right", {R(0)}), 6);
  EXPECT_EQ(Real("sprite_get_bbox_bottom", {R(0)}), 4);

  // Merging appends the source's subimages at the destination's size.
  Real("sprite_merge", {R(0), R(0)});
  EXPECT_EQ(Real("sprite_get_number", {R(0)}), 2);
  // Sprite 0 has two subimages by now, so both arrive in the sprite that had none. Its width of 1
  // sets the size for them.
  Real("sprite_merge", {R(2), R(0)});
  EXPECT_EQ(Real("sprite_get_number", {R(2)}), 2);
  EXPECT_EQ(Real("sprite_get_width", {R(2)}), 1) << "merged into a sprite without subimages";

  // The alpha becomes alpha x brightness of the source: blue is a third of white.
  const double b = Real("background_create_color", {R(8), R(6), R(0xFF0000)});  // blue in script colours
  Real("background_set_alpha_from_background", {R(0), R(b)});
  // Blue alone gives a brightness of 255 out of 3 * 255 = 765. The old alpha is 255, so the new
  // one is 255 * 255 / 765 = 85.
  EXPECT_EQ(GetBackground(0)->GetImage().GetPixel(0, 0) >> 24, 255u * 255u / 765u);
}

TEST_F(SpriteBuiltins, MadeBackgrounds) {
  const double a = Real("background_create_color", {R(3), R(2), R(0x0000FF)});
  EXPECT_EQ(a, 2);
  EXPECT_EQ(Text("background_get_name", {R(a)}), "__newbackground2");
  EXPECT_EQ(Real("background_get_width", {R(a)}), 3);
  EXPECT_EQ(Real("background_get_height", {R(a)}), 2);
  // Script colours have red in the lowest byte and pixels have it above green and blue, so
  // 0x0000FF arrives as 0xFFFF0000.
  EXPECT_EQ(GetBackground(2)->GetImage().GetPixel(2, 1), 0xFFFF0000u) << "red at full alpha";
  const double g = Real("background_create_gradient", {R(0), R(-4), R(0), R(0xFFFFFF), R(0)});
  EXPECT_EQ(Real("background_get_width", {R(g)}), 1) << "a side below 1 counts as 1";
  EXPECT_EQ(Real("background_get_height", {R(g)}), 1);
  // One row of ten pixels from black to white is enough to see the direction. In a grey the three
  // colour bytes rise together, so comparing the lowest one will do.
  const double h = Real("background_create_gradient", {R(10), R(1), R(0), R(0xFFFFFF), R(0)});
  EXPECT_LT(GetBackground(RoundToInt(h))->GetImage().GetPixel(0, 0) & 0xFF,
            GetBackground(RoundToInt(h))->GetImage().GetPixel(9, 0) & 0xFF)
      << "kind 0 runs from colour 1 on the left to colour 2 on the right";
}

TEST_F(SpriteBuiltins, CapturesKeepTheirIdAndCountTheirFlagsStrictly) {
  // The screen is one colour, so removing the background leaves every pixel clear.
  DrawClear(0x00FF00);
  // After the area come the flag for removing the background, a second flag and the origin. The
  // flag is exactly 0.5, where the sprite and background captures differ.
  const double kept = Real("sprite_create_from_screen", {R(0), R(0), R(6), R(4), R(0.5), R(0), R(1), R(2)});
  EXPECT_EQ(kept, 3);
  EXPECT_EQ(Real("sprite_get_width", {R(kept)}), 6);
  EXPECT_EQ(Real("sprite_get_xoffset", {R(kept)}), 1);
  EXPECT_EQ(GetSprite(3)->GetSubimage(0)->GetPixel(0, 0) >> 24, 255u) << "0.5 is false for sprite captures";
  // Just above 0.5 the flag counts as true. The corner pixel has the colour being removed, so its
  // alpha drops to 0.
  const double removed = Real("sprite_create_from_screen", {R(0), R(0), R(6), R(4), R(0.51), R(0), R(0), R(0)});
  EXPECT_EQ(GetSprite(RoundToInt(removed))->GetSubimage(0)->GetPixel(0, 0) >> 24, 0u);
  // The captured area is 12 x 12 but the sprite is 6 x 4, so the new subimage has to be brought to
  // the size of the first.
  Real("sprite_add_from_screen", {R(kept), R(0), R(0), R(12), R(12), R(0), R(0)});
  EXPECT_EQ(Real("sprite_get_number", {R(kept)}), 2);
  EXPECT_EQ(GetSprite(3)->GetSubimage(1)->GetWidth(), 6) << "resampled to the first subimage";
  // The same 0.5 as for the first sprite capture, but here it turns the removal on. The two kinds
  // of built-in must not share one rule for flags.
  const double back = Real("background_create_from_screen", {R(0), R(0), R(5), R(5), R(0.5), R(0)});
  EXPECT_EQ(Real("background_get_width", {R(back)}), 5);
  EXPECT_EQ(GetBackground(RoundToInt(back))->GetImage().GetPixel(0, 0) >> 24, 0u)
      << "0.5 is true for background captures";
}

// The first bytes of a file ("" when it cannot be read).
std::string Head(const std::string& path, size_t n) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes(n, '\0');
  // Reading fewer than n bytes also makes the stream fail, so a file that is too short gives "" as
  // well and cannot match a signature by accident.
  if (!file.read(bytes.data(), static_cast<std::streamsize>(n))) return "";
  return bytes;
}

TEST_F(SpriteBuiltins, SavingImages) {
  // PNG by the extension in any letter case, read back with its size; else a bitmap file.
  const std::string png = folder_ + "/one.PNG", bmp = folder_ + "/one.bmp", other = folder_ + "/one.dat";
  EXPECT_EQ(Real("sprite_save", {R(0), R(0), S(png)}), 0);
  // The hex escape ends before the P, which is no hex digit, so the literal is the four bytes that
  // open a PNG file.
  EXPECT_EQ(Head(png, 4), "\x89PNG");
  EXPECT_EQ(Real("sprite_add", {S(png), R(1), R(0), R(0), R(0), R(0)}), 3);
  EXPECT_EQ(Real("sprite_get_width", {R(3)}), 20);
  // Column 19 is the last one of the blue right half. The full value is compared, so the alpha
  // must survive the PNG file too.
  EXPECT_EQ(GetSprite(3)->GetSubimage(0)->GetPixel(19, 0), 0xFF0000FFu);
  // An extension that is not known falls back to the bitmap format, recognised by its first two
  // bytes.
  Real("sprite_save", {R(0), R(0), S(other)});
  EXPECT_EQ(Head(other, 2), "BM");
  Real("background_save", {R(0), S(bmp)});
  EXPECT_EQ(Head(bmp, 2), "BM");
  EXPECT_EQ(Real("background_add", {S(bmp), R(0), R(0)}), 2);
  EXPECT_EQ(Real("background_get_width", {R(2)}), 8);
  // Only the colour is compared here, without the alpha byte, after the way through a bitmap file.
  EXPECT_EQ(GetBackground(2)->GetImage().GetPixel(7, 5) & 0xFFFFFFu, 0x00FF00u);

  // A subimage outside the sprite writes nothing and says nothing.
  const std::string none = folder_ + "/none.png";
  // Sprite 0 has one subimage, so 5 is past the end and -1 before the start. The result is 0 as
  // for a successful save, so the missing file is the real evidence.
  EXPECT_EQ(Real("sprite_save", {R(0), R(5), S(none)}), 0);
  EXPECT_EQ(Real("sprite_save", {R(0), R(-1), S(none)}), 0);
  EXPECT_FALSE(std::filesystem::exists(none));

  // The strip is PNG data whatever the name says: two 20-pixel subimages side by side.
  Real("sprite_merge", {R(0), R(0)});
  const std::string strip = folder_ + "/strip.bmp";
  Real("sprite_save_strip", {R(0), S(strip)});
  EXPECT_EQ(Head(strip, 4), "\x89PNG");
  const double back = Real("background_add", {S(strip), R(0), R(0)});
  EXPECT_EQ(Real("background_get_width", {R(back)}), 40);
  // Column 20 is the first of the second subimage and so red again; column 19 before it is still
  // blue.
  EXPECT_EQ(GetBackground(RoundToInt(back))->GetImage().GetPixel(20, 0), 0xFFFF0000u);
  Real("sprite_save_strip", {R(2), S(none)});
  EXPECT_FALSE(std::filesystem::exists(none)) << "a sprite without subimages writes nothing";

  struct Case {
    std::string name;
    std::vector<RValue> args;
    std::string error;
  };
  // In the rows for slot 1 the file name is empty too, and the message shows that the missing
  // resource is checked before the name.
  const std::vector<Case> cases = {
      {"sprite_save", {R(1), R(0), S("")}, "Trying to save non-existing sprite bitmap."},
      {"sprite_save", {R(0), R(0), S("")}, "Trying to save sprite bitmap to empty image file name."},
      {"sprite_save_strip", {R(1), S("")}, "Trying to save non-existing sprite bitmap."},
      {"sprite_save_strip", {R(0), S("")}, "Trying to save sprite bitmap to empty image file name."},
      {"background_save", {R(1), S("")}, "Trying to save non-existing background bitmap."},
      {"background_save", {R(0), S("")}, "Trying to save background bitmap to empty image file name."},
  };
  for (const Case& c : cases) EXPECT_EQ(CallAs(nullptr, c.name, c.args).error, c.error) << c.name;
}

TEST_F(SpriteBuiltins, SecureModeLeavesSavingThroughAPathAlone) {
  // Secure mode names its refusals one by one, and the image savers are not among them:
  // a name holding a path is written, with no message.
  SecureMode = true;
  const std::vector<std::pair<std::string, std::vector<RValue>>> savers = {
      {"sprite_save", {R(0), R(0), S(folder_ + "/sprite.png")}},
      {"sprite_save_strip", {R(0), S(folder_ + "/strip.png")}},
      {"background_save", {R(0), S(folder_ + "/background.png")}},
  };
  // The signature is read back as well, because an empty message alone would not show that the
  // file was written.
  for (const auto& [name, args] : savers) {
    EXPECT_EQ(CallAs(nullptr, name, args).error, "") << name;
    EXPECT_EQ(Head(args.back().str, 4), "\x89PNG") << name;
  }
  // Reading is never refused.
  const std::string picture = WritePicture("read.png", 4, 4);
  EXPECT_EQ(Real("sprite_add", {S(picture), R(1), R(0), R(0), R(0), R(0)}), 3);
  SecureMode = false;
}

// An animation of three 3 x 2 frames, red, green and blue.
const unsigned char kThreeFrames[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x03, 0x00, 0x02, 0x00, 0xF1, 0x00, 0x00, 0xFF, 0x00, 0x00,
    0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x21, 0xFF, 0x0B, 0x4E, 0x45, 0x54, 0x53,
    0x43, 0x41, 0x50, 0x45, 0x32, 0x2E, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x00,
    0x0A, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x02, 0x05,
    0x04, 0x41, 0x10, 0x04, 0x51, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x2C, 0x00,
    0x00, 0x00, 0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x02, 0x05, 0x0C, 0xC3, 0x30, 0x0C, 0x53, 0x00,
    0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x02,
    0x00, 0x00, 0x02, 0x05, 0x14, 0x45, 0x51, 0x14, 0x55, 0x00, 0x3B,
};

TEST_F(SpriteBuiltins, AnAnimationGivesOneSubimagePerFrameWhateverTheCount) {
  // The extension is in capitals, so recognising the file must not depend on the letter case.
  const std::string path = folder_ + "/Anim.GIF";
  {
    // The inner block closes the stream, and with it writes out the data, before sprite_add opens
    // the same file.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(kThreeFrames), sizeof kThreeFrames);
  }
  // The call asks for four subimages but the animation has three frames, and the frames decide.
  // The width stays 3, since the picture is not cut into strips.
  const double id = Real("sprite_add", {S(path), R(4), R(0), R(0), R(0), R(0)});
  // The checks below follow the pointer for sprite 3, so the test stops here if the file was not
  // loaded.
  ASSERT_EQ(id, 3);
  EXPECT_EQ(Real("sprite_get_number", {R(id)}), 3);
  EXPECT_EQ(Real("sprite_get_width", {R(id)}), 3);
  EXPECT_EQ(Real("sprite_get_height", {R(id)}), 2);
  // The far corner of the first frame and the near corner of the last are looked at, red and blue,
  // which shows that the frames arrive in order.
  EXPECT_EQ(GetSprite(3)->GetSubimage(0)->GetPixel(2, 1) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(GetSprite(3)->GetSubimage(2)->GetPixel(0, 0) & 0xFFFFFFu, 0x0000FFu);
}

}  // namespace
}  // namespace qv
