/*
 * Packs fonts from a source folder and loads them back through the runner's own reader, so both
 * sides must agree on the stored form. The fixture makes a folder with a small atlas picture, and
 * each test writes its own game.qvgame there. Write therefore comes before PackAndLoad or Error.
 * Loaded fonts are shared by the whole process, and TearDown clears them again.
 */
#include "tools/qvpack/FontSource.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "runner/support/BM32_Bitmap.h"
#include "runner/model/Font_Main.h"
#include "runner/support/Support_Stream.h"
#include "tools/qvpack/GameWriter.h"

namespace qvpack {
namespace {

namespace fs = std::filesystem;

class PackedFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("qv_pack_fonts_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // 3 columns x 2 rows of 4 x 5 cells; the cell of column c, row r has grey 40 * (1 + c + 3 r)
    // with its top-left pixel white. Opaque, so the grey level is the atlas.
    auto bitmap = qv::TBitmap32::CreateSize(12, 10);
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 12; ++x) {
        // The brightest cell is 40 * 6 = 240, so the white corner pixel at 255 cannot be mistaken
        // for the grey of a cell.
        const uint32_t g = (x % 4 == 0 && y % 5 == 0) ? 255 : 40 * (1 + x / 4 + 3 * (y / 5));
        bitmap->Scanline(y)[x] = 0xFF000000u | g << 16 | g << 8 | g;
      }
    ASSERT_TRUE(bitmap->SaveToFile((dir_ / "grid.png").string()));
  }
  void TearDown() override {
    qv::ClearFonts();
    fs::remove_all(dir_);
  }
  void Write(const std::string& text) { std::ofstream(dir_ / "game.qvgame", std::ios::binary) << text; }
  void PackAndLoad() {
    GameSource source;
    std::string error;
    ASSERT_TRUE(ReadSourceFolder(dir_.string(), source, error)) << error;
    qv::CStream stream;
    WriteFonts(stream, source.fonts);
    stream.Seek(0);
    ASSERT_TRUE(qv::LoadFonts(stream));
    // Bytes left over would mean that the writer stores something the reader does not expect, even
    // if the fonts themselves look right.
    EXPECT_EQ(stream.Remaining(), 0);
  }
  std::string Error() {
    GameSource source;
    std::string error;
    EXPECT_FALSE(ReadSourceFolder(dir_.string(), source, error));
    return error;
  }
  fs::path dir_;
};

TEST_F(PackedFonts, CarriedAtlasOnAGridWithCellsGivenByHand) {
  Write(
      "[font]\nname = fnt_grid\nfont = Courier New\nsize = 9\nbold = true\nfirst = 65\nlast = 70\n"
      "atlas = grid.png\ncell_width = 4\ncell_height = 5\nadvance = 5\nleft_offset = -1\n"
      "char = 70 8 5 4 5 9 2\n"
      "[font]\nname = fnt_system\nfont = Arial\nsize = 10\nfirst = 48\nlast = 57\n");
  PackAndLoad();
  // The order in the manifest decides the index: fnt_grid is font 0 and fnt_system font 1.
  ASSERT_EQ(qv::FontCount(), 2);
  EXPECT_EQ(qv::GetFontName(0), "fnt_grid");
  const qv::CFont* grid = qv::GetFont(0);
  EXPECT_EQ(grid->GetName(), "Courier New");
  EXPECT_EQ(grid->GetSize(), 9);
  EXPECT_TRUE(grid->GetBold());
  const qv::RFontRecord& r = grid->Record();
  EXPECT_EQ(r.atlasWidth, 12);
  EXPECT_EQ(r.atlasHeight, 10);
  // 'D' is the fourth cell: column 0 of row 1.
  EXPECT_EQ(r.atlasX['D'], 0);
  EXPECT_EQ(r.atlasY['D'], 5);
  // Row 6, column 1 is inside the cell of 'D' but not on its corner. Its grey is 40 * (1 + 0 + 3)
  // = 160.
  EXPECT_EQ(r.atlas[static_cast<size_t>(6 * 12 + 1)], 40 * 4);
  EXPECT_EQ(r.atlas[static_cast<size_t>(5 * 12 + 0)], 255);
  EXPECT_EQ(grid->GetCharAdvance('B'), 5);
  EXPECT_EQ(r.leftOffset['B'], -1);
  // The char line gives x, y, width, height, advance and left offset. It replaces the general
  // advance of 5 and offset of -1 for character 70 alone.
  EXPECT_EQ(grid->GetCharAdvance('F'), 9);  // given by hand
  EXPECT_EQ(r.atlasX['F'], 8);
  EXPECT_EQ(r.leftOffset['F'], 2);
  EXPECT_EQ(grid->GetTextHeight(""), 5);

  // Rendered when packing: the same atlas the runner builds from that system font.
  const qv::CFont* system = qv::GetFont(1);
  qv::RFontRecord expected;
  expected.name = "Arial";
  expected.size = 10;
  expected.first = 48;
  expected.last = 57;
  qv::BuildFontAtlas(expected);
  EXPECT_EQ(system->Record().atlas, expected.atlas);
  EXPECT_EQ(system->Record().advance, expected.advance);
  EXPECT_GT(system->GetTextWidth("0123"), 0);
}

TEST_F(PackedFonts, Mistakes) {
  // The grid has 3 * 2 = 6 cells, enough for characters 65 to 70, so 71 is the first one without a
  // place. The cell given by hand starts at x = 10 and would end at 14, beyond the atlas width of
  // 12.
  const struct {
    std::string text, message;
  } cases[] = {
      {"[font]\nfont = Arial\n", "a font needs a name"},
      {"[font]\nname = f\nlast = 256\n", "cannot use \"last = 256\""},
      {"[font]\nname = f\nfirst = -1\n", "cannot use \"first = -1\""},
      {"[font]\nname = f\natlas = grid.png\n", "needs cell_width and cell_height"},
      {"[font]\nname = f\ncell_width = 4\ncell_height = 4\n", "cells are given without an atlas"},
      {"[font]\nname = f\nfirst = 65\nlast = 72\natlas = grid.png\ncell_width = 4\ncell_height = 5\n",
       "the cell of character 71 lies outside the atlas"},
      {"[font]\nname = f\nfirst = 65\nlast = 65\natlas = grid.png\nchar = 65 10 0 4 5 4 0\n",
       "the cell of character 65 lies outside the atlas"},
      {"[font]\nname = f\nchar = 300 0 0 1 1 1 0\n", "cannot use \"char = 300 0 0 1 1 1 0\""},
      {"[font]\nname = f\nchar = 65 0 0\n", "cannot use \"char = 65 0 0\""},
      {"[font]\nname = f\natlas = missing.png\ncell_width = 1\ncell_height = 1\n", "missing.png"},
      {"[font]\nname = f\nunknown = 1\n", "cannot use \"unknown = 1\""},
  };
  for (const auto& c : cases) {
    Write(c.text);
    // Only a part of the message is compared, so the file and line in front of it may differ.
    EXPECT_NE(Error().find(c.message), std::string::npos) << c.text << "\ngave: " << Error();
  }
}

}  // namespace
}  // namespace qvpack
