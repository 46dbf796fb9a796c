/*
 * Checks the path of sprites and backgrounds from image files and a manifest to the runner's own
 * resources. The fixture writes a small source folder, PackAndLoad packs it and loads the bytes
 * back, and Error returns the message for a folder that must be refused. The tests then compare
 * pixels, origins and collision masks, and look at how objects and rooms refer to images by name
 * or index. The loaded resources live in tables shared by the whole process, so the fixture
 * empties them after each test. The last test works on the mask functions directly, without files.
 */
#include "tools/qvpack/SpriteSource.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runner/support/BM32_Bitmap.h"
#include "runner/model/Background_Class.h"
#include "runner/model/Background_Main.h"
#include "runner/model/Sprite_Class.h"
#include "runner/model/Sprite_Main.h"
#include "runner/support/Support_Stream.h"
#include "tools/qvpack/BackgroundSource.h"
#include "tools/qvpack/GameWriter.h"
#include "tools/qvpack/ReferenceCheck.h"

namespace qvpack {
namespace {

namespace fs = std::filesystem;

// A source folder of its own per test, removed afterwards.
class PackedImages : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep test runs that go on at the same time out of
    // each other's files.
    dir_ = fs::temp_directory_path() / ("qv_pack_images_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // TearDown also runs when a test stops early at a failed ASSERT, so neither the shared tables
    // nor the folder reach the next test.
    qv::ClearSprites();
    qv::ClearBackgrounds();
    fs::remove_all(dir_);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  // A PNG whose pixel (x, y) is the word colour(x, y).
  template <typename Colour>
  void Png(const std::string& name, int32_t w, int32_t h, Colour colour) {
    // Scanline gives the start of row y, and the words are stored as alpha, red, green, blue from
    // the top byte down, so 0xFF00FF00 is opaque green.
    auto bitmap = qv::TBitmap32::CreateSize(w, h);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) bitmap->Scanline(y)[x] = colour(x, y);
    ASSERT_TRUE(bitmap->SaveToFile((dir_ / name).string()));
  }
  std::string Folder() const { return dir_.string(); }
  // Packs the folder's sprites and backgrounds and reads them back as the runner does.
  void PackAndLoad() {
    GameSource source;
    std::string error;
    ASSERT_TRUE(ReadSourceFolder(Folder(), source, error)) << error;
    qv::CStream stream;
    // Both kinds go into one stream and must be loaded in the order in which they were written.
    // Nothing may remain at the end, which would show that a reader and its writer disagree on the
    // layout.
    WriteSprites(stream, source.sprites);
    WriteBackgrounds(stream, source.backgrounds);
    stream.Seek(0);
    ASSERT_TRUE(qv::LoadSprites(stream));
    ASSERT_TRUE(qv::LoadBackgrounds(stream));
    EXPECT_EQ(stream.Remaining(), 0);
  }
  // Reads the folder anew on each call, so a test can rewrite a file and ask again.
  std::string Error() {
    GameSource source;
    std::string error;
    EXPECT_FALSE(ReadSourceFolder(Folder(), source, error));
    return error;
  }

  fs::path dir_;
};

// A strip of three 6 x 5 frames: frame i has an opaque square that moves right, the rest
// half transparent (alpha 100) or clear.
uint32_t StripPixel(int32_t x, int32_t y) {
  // The strip is 18 wide: x = 15 lies in frame 2 at column 3. The square covers columns 1 to 2 in
  // frame 0, 2 to 3 in frame 1 and 3 to 4 in frame 2, so (15, 2) is opaque. Row 4 has alpha 0x64,
  // which is 100, in all frames.
  const int32_t frame = x / 6, fx = x % 6;
  if (fx >= 1 + frame && fx <= 2 + frame && y >= 1 && y <= 3) return 0xFF00FF00u;
  if (y == 4) return 0x64FF0000u;
  return 0x00000000u;
}

TEST_F(PackedImages, StripsFramesOriginsAndBackgroundsReadBack) {
  Png("strip.png", 18, 5, StripPixel);
  Png("one.png", 4, 2, [](int32_t x, int32_t) { return x < 2 ? 0xFF0000FFu : 0xFFFFFFFFu; });
  Png("two.png", 4, 2, [](int32_t, int32_t) { return 0xFF123456u; });
  // The bottom-left colour becomes clear with transparent set.
  Png("back.png", 3, 2, [](int32_t x, int32_t y) { return (x + y) % 2 ? 0xFF102030u : 0xFFA0B0C0u; });
  // The two sprites show the two ways to give frames: one file cut into equal parts, or one image
  // line per frame in playing order. Both backgrounds use the same file, so any difference between
  // them comes from transparent.
  Write("game.qvgame",
        "[sprite]\nname = spr_strip\nfile = strip.png\nframes = 3\nxorigin = 3\nyorigin = -2\n"
        "[sprite]\nname = spr_files\nimage = one.png\nimage = two.png\n"
        "[background]\nname = bk_plain\nfile = back.png\n"
        "[background]\nname = bk_keyed\nfile = back.png\ntransparent = true\n");
  PackAndLoad();
  ASSERT_EQ(qv::SpriteCount(), 2);
  EXPECT_EQ(qv::GetSpriteName(0), "spr_strip");
  const qv::CSprite* strip = qv::GetSprite(0);
  ASSERT_EQ(strip->GetCount(), 3);
  EXPECT_EQ(strip->GetWidth(), 6);
  EXPECT_EQ(strip->GetHeight(), 5);
  EXPECT_EQ(strip->GetXOrigin(), 3);
  EXPECT_EQ(strip->GetYOrigin(), -2);
  for (int32_t n = 0; n < 3; ++n)
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 6; ++x)
        EXPECT_EQ(strip->GetSubimage(n)->GetPixel(x, y), StripPixel(n * 6 + x, y)) << n << " " << x << "," << y;
  // Default mask settings: one shared precise mask, box from alpha above 0.
  EXPECT_FALSE(strip->SeparateMasks());
  ASSERT_EQ(strip->GetMaskCount(), 1);
  // The edges are inclusive and cover all three frames. Row 4 is half transparent from column 0 to
  // 5 and the squares begin at row 1, which gives left 0, top 1, right 5, bottom 4.
  EXPECT_EQ(strip->GetBox(), (qv::TRect{0, 1, 5, 4}));
  // Only frame 2 is solid at column 4 of this row, so the cell shows that the shared mask joins
  // all frames. No frame is solid at (0, 2), and that cell stays clear even though it lies inside
  // the box.
  EXPECT_TRUE(strip->GetMask(0)->Cell(4, 2));  // frame 2's square
  EXPECT_FALSE(strip->GetMask(0)->Cell(0, 2));

  const qv::CSprite* files = qv::GetSprite(1);
  ASSERT_EQ(files->GetCount(), 2);
  EXPECT_EQ(files->GetSubimage(0)->GetPixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(files->GetSubimage(0)->GetPixel(3, 1), 0xFFFFFFFFu);
  EXPECT_EQ(files->GetSubimage(1)->GetPixel(2, 1), 0xFF123456u);

  ASSERT_TRUE(qv::BackgroundExists(1));
  EXPECT_EQ(qv::GetBackgroundName(0), "bk_plain");
  const qv::TBitmap32& plain = qv::GetBackground(0)->GetImage();
  EXPECT_EQ(plain.GetWidth(), 3);
  EXPECT_EQ(plain.GetHeight(), 2);
  EXPECT_EQ(plain.GetPixel(0, 0), 0xFFA0B0C0u);
  EXPECT_EQ(plain.GetPixel(1, 0), 0xFF102030u);
  const qv::TBitmap32& keyed = qv::GetBackground(1)->GetImage();
  // The pixel at (0, 1) has an odd sum of coordinates, so its colour is 102030, and that is the
  // colour taken as clear. Only the alpha goes to zero; the colour bits stay.
  EXPECT_EQ(keyed.GetPixel(0, 1), 0x00102030u);  // the bottom-left colour
  EXPECT_EQ(keyed.GetPixel(0, 0), 0xFFA0B0C0u);
}

TEST_F(PackedImages, ImagesWithoutAlphaAreOpaque) {
  // Both columns have alpha 0, so the image as a whole carries no alpha and is taken as fully
  // opaque. In the strip above, clear pixels stay clear because other pixels there do have alpha.
  Png("clear.png", 2, 2, [](int32_t x, int32_t) { return x ? 0x00FF0000u : 0x000000FFu; });
  Write("game.qvgame", "[background]\nname = b\nfile = clear.png\n");
  PackAndLoad();
  EXPECT_EQ(qv::GetBackground(0)->GetImage().GetPixel(1, 0), 0xFFFF0000u);
}

// The stored masks are exactly the masks the runner builds itself from the same frames
// and settings.
TEST_F(PackedImages, StoredMasksMatchTheRunnersOwn) {
  Png("strip.png", 18, 5, StripPixel);
  // The position of a word in these lists is the number that BuildMasks takes for the same
  // setting. The last shape is given as the plain number 4, which the manifest accepts as well.
  const char* const boxes[] = {"automatic", "full", "manual"};
  const char* const shapes[] = {"precise", "rectangle", "ellipse", "diamond", "4"};
  std::string manifest;
  struct Case {
    bool separate;
    int32_t box, shape;
  };
  std::vector<Case> cases;
  // Two ways of sharing, three boxes and five shapes give 30 sprites, all from the same strip. The
  // manual box from -1 to 3 and from 1 to 10 reaches beyond the 6 x 5 frame, so the clipping is
  // compared too. Tolerance 99 lies just below the alpha of 100 in the bottom row.
  for (int separate = 0; separate < 2; ++separate)
    for (int32_t box = 0; box < 3; ++box)
      for (int32_t shape = 0; shape < 5; ++shape) {
        cases.push_back({separate != 0, box, shape});
        manifest += "[sprite]\nname = s" + std::to_string(cases.size()) +
                    "\nfile = strip.png\nframes = 3\ntolerance = 99\nseparate_masks = " +
                    (separate ? "true" : "false") + "\nbbox = " + boxes[box] + "\nshape = " + shapes[shape] +
                    "\nbbox_left = -1\nbbox_top = 1\nbbox_right = 3\nbbox_bottom = 10\n";
      }
  Write("game.qvgame", manifest);
  PackAndLoad();
  ASSERT_EQ(qv::SpriteCount(), static_cast<int32_t>(cases.size()));
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    qv::CSprite* stored = qv::GetSprite(static_cast<int32_t>(i));
    qv::CSprite built;
    // The copy brings over the frames, and the runner then builds masks from them with the
    // settings of this case. The stored sprite stays as it was loaded, so the two can be compared.
    built.Assign(*stored);
    built.BuildMasks(c.separate, c.box, qv::TRect{-1, 1, 3, 10}, c.shape, 99);
    ASSERT_EQ(stored->GetMaskCount(), built.GetMaskCount()) << i;
    // With separate masks there is one for each of the three frames, otherwise a single one for
    // all.
    EXPECT_EQ(stored->GetMaskCount(), c.separate ? 3 : 1);
    EXPECT_EQ(stored->GetBox(), built.GetBox()) << i;
    for (int32_t m = 0; m < built.GetMaskCount(); ++m) {
      const qv::TMask* a = stored->GetMask(m);
      const qv::TMask* b = built.GetMask(m);
      EXPECT_EQ(a->GetBox(), b->GetBox()) << i << " mask " << m;
      // The cells are compared over the whole frame and not just within the box, so a stray cell
      // outside it would be found.
      for (int32_t x = 0; x < 6; ++x)
        for (int32_t y = 0; y < 5; ++y) EXPECT_EQ(a->Cell(x, y), b->Cell(x, y)) << i << " " << x << "," << y;
    }
  }
}

// Objects, room layers and tiles may name their sprite or background.
TEST_F(PackedImages, ResourcesByName) {
  Png("small.png", 4, 4, [](int32_t, int32_t) { return 0xFF112233u; });
  Write("game.qvgame",
        "[sprite]\nname = spr_a\nfile = small.png\n[sprite]\nname = spr_b\nfile = small.png\n"
        "[background]\nname = bk_a\nfile = small.png\n[background]\nname = bk_b\nfile = small.png\n"
        "[objects]\nobj_a = a.qvobj\n[rooms]\nrm_a = r.qvroom\n");
  Write("a.qvobj", "[object]\nsprite = spr_b\n");
  Write("r.qvroom", "[background 2]\nindex = bk_b\n[tile]\nbackground = bk_a\n[tile]\nbackground = 1\n");
  GameSource source;
  std::string error;
  ASSERT_TRUE(ReadSourceFolder(Folder(), source, error)) << error;
  // A name turns into the position of the sprite in the manifest, so spr_b is 1. A plain number,
  // as in the second tile, is taken as the index itself.
  EXPECT_EQ(source.objects[0].sprite, 1);
  EXPECT_EQ(source.rooms[0].layers[2].index, 1);
  EXPECT_EQ(source.rooms[0].tiles[0].background, 0);
  EXPECT_EQ(source.rooms[0].tiles[1].background, 1);
  Write("r.qvroom", "[tile]\n\nbackground = bk_c\n");
  EXPECT_EQ(Error(), "r.qvroom:3: no background named bk_c");
  // An empty slot holds no resource to name, by the name it was given or by its index.
  Write("game.qvgame",
        "[sprite]\nname = spr_a\nempty = true\n[background]\nname = bk_a\nempty = 1\n"
        "[objects]\nobj_a = a.qvobj\n[rooms]\nrm_a = r.qvroom\n");
  Write("r.qvroom", "[tile]\nbackground = 0\n");
  Write("a.qvobj", "[object]\nsprite = spr_a\n");
  EXPECT_EQ(Error(), "a.qvobj:2: no sprite named spr_a");
  // A name is looked up while the folder is read, but an index is only checked by CheckReferences,
  // so these folders are read without an error. In the first pair the object and the room are both
  // wrong and the object is reported first. In the second the object names no sprite, which is
  // allowed, and so the room's tile is reported.
  for (const auto& [object, message] : {std::pair{"[object]\nsprite = 0\n", "a.qvobj:2: no sprite 0"},
                                        std::pair{"[object]\n", "r.qvroom:2: no background 0"}}) {
    Write("a.qvobj", object);
    GameSource empty_slots;
    ASSERT_TRUE(ReadSourceFolder(Folder(), empty_slots, error)) << error;
    EXPECT_FALSE(empty_slots.sprites[0].exists);
    EXPECT_FALSE(CheckReferences(empty_slots, error));
    EXPECT_EQ(error, message);
  }
}

TEST_F(PackedImages, BadSourcesAreRefusedWithTheirPlace) {
  Png("strip.png", 18, 5, StripPixel);
  Png("small.png", 2, 2, [](int32_t, int32_t) { return 0xFFFFFFFFu; });
  struct Case {
    const char* manifest;
    const char* message;
  } cases[] = {
      {"[sprite]\nname = s\nfile = strip.png\nframes = 4\n", "game.qvgame:4: strip.png is 18 wide, not a multiple of 4 frames"},
      {"[sprite]\nname = s\nfile = strip.png\nframes = 0\n", "cannot use \"frames = 0\""},
      {"[sprite]\nname = s\nimage = strip.png\nimage = small.png\n", "game.qvgame:4: small.png differs in size"},
      {"[sprite]\nname = s\n", "either file"},
      {"[sprite]\nfile = strip.png\n", "needs a name"},
      {"[sprite]\nname = s\nfile = missing.png\n", "game.qvgame:3: missing.png: does not exist"},
      {"[sprite]\nname = s\nfile = strip.png\nshape = round\n", "game.qvgame:4: cannot use \"shape = round\""},
      {"[sprite]\nname = s\nfile = strip.png\ntolerance = 256\n", "cannot use"},
      {"\n[background]\nname = b\n", "game.qvgame:2: a background needs"},
      {"[background]\nname = b\nfile = game.qvgame\n", "game.qvgame:3: game.qvgame: not an image"},
      {"[background]\nname = b\nfile = small.png\nsmooth = 1\n", "cannot use \"smooth = 1\""},
      {"[sprite]\nname = s\nblank = true\nfile = strip.png\n", "game.qvgame:1: a blank sprite has no file and no image"},
      {"[sprite]\nblank = true\n", "game.qvgame:1: a sprite needs a name"},
      {"[background]\nname = b\nblank = 1\nfile = small.png\n", "game.qvgame:1: a blank background needs a name and no file"},
  };
  for (const Case& c : cases) {
    Write("game.qvgame", c.manifest);
    EXPECT_NE(Error().find(c.message), std::string::npos) << c.manifest << " -> " << Error();
  }
}

TEST(MaskSource, SharedMasksMergeBoxesAndCells) {
  // Pixels are stored row by row, so index 3 in an image 3 wide is row 1, column 0, and index 5 is
  // row 1, column 2.
  ImageSource left{3, 3, std::vector<uint32_t>(9, 0)};
  ImageSource right = left;
  left.pixels[3] = 0xFF000000u;   // (0, 1)
  right.pixels[5] = 0xFF000000u;  // (2, 1)
  MaskSettings settings;
  MaskSource mask = BuildMask(left, settings);
  EXPECT_EQ(mask.box.left, 0);
  EXPECT_EQ(mask.box.right, 0);
  // The box grows from column 0 alone to columns 0 to 2. The cell between the two solid ones is
  // then inside the box but stays clear, because cells are joined one by one and not filled in.
  AddToMask(mask, right, settings);
  EXPECT_EQ(mask.box.left, 0);
  EXPECT_EQ(mask.box.right, 2);
  EXPECT_TRUE(mask.Cell(0, 1));
  EXPECT_TRUE(mask.Cell(2, 1));
  EXPECT_FALSE(mask.Cell(1, 1));
  // An image with no solid pixel: the box runs backwards and no cell is set.
  MaskSource empty = BuildMask(ImageSource{3, 2, std::vector<uint32_t>(6, 0)}, settings);
  // For a 3 x 2 image the left and top edges are the last column and row, 2 and 1, while right and
  // bottom are 0. With left greater than right, no column lies inside the box.
  EXPECT_EQ(empty.box.left, 2);
  EXPECT_EQ(empty.box.top, 1);
  EXPECT_EQ(empty.box.right, 0);
  EXPECT_EQ(empty.box.bottom, 0);
  for (uint8_t cell : empty.cells) EXPECT_EQ(cell, 0);
}

}  // namespace
}  // namespace qvpack
