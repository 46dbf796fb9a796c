/*
 * Checks the list of backgrounds and the single background against data built in memory. The
 * helpers write the same layout the loader reads: a bitmap goes into a record, and records go into
 * a section or a saved file. The fixture loads a three-slot section before each test and clears
 * the shared list afterwards, so indices start from a known state. The list tests then go through
 * the free functions by index, while the last test works on a background of its own.
 */
#include "runner/model/Background_Main.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "runner/support/Support_Stream.h"

namespace qv {
namespace {

void WriteBitmap(CStream& s, int32_t w, int32_t h, uint32_t word) {
  s.WriteInteger(800);
  s.WriteInteger(w);
  s.WriteInteger(h);
  // Widening w first makes the product a size_t, so it can't overflow int32_t.
  std::vector<uint32_t> px(static_cast<size_t>(w) * h, word);
  std::vector<uint8_t> bytes(px.size() * 4);
  std::memcpy(bytes.data(), px.data(), bytes.size());
  s.WriteStream(bytes);
}

// An empty name writes only a false flag, which loads as an empty slot that still takes an index.
// The final Seek is needed because the loader reads from the current position.
CStream Section(const std::vector<std::string>& names, int32_t record_version = 710) {
  CStream s;
  s.WriteInteger(800);
  s.WriteInteger(static_cast<int32_t>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    CStream entry;
    entry.WriteBoolean(!names[i].empty());
    if (!names[i].empty()) {
      entry.WriteString(names[i]);
      entry.WriteInteger(record_version);
      // The width is the index plus one, so "sky" is 1 wide and "ground" 3, and a test can tell by
      // width which image a slot holds.
      WriteBitmap(entry, static_cast<int32_t>(i) + 1, 2, 0xFF0000FFu);
    }
    s.WriteCompressedStream(entry.Bytes());
  }
  s.Seek(0);
  return s;
}

class BackgroundListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CStream s = Section({"sky", "", "ground"});
    ASSERT_TRUE(LoadBackgrounds(s));
    // The process id and test name keep parallel runs out of each other's folder.
    dir = std::filesystem::temp_directory_path() /
          ("qv_back_" + std::to_string(getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    ClearBackgrounds();
    std::filesystem::remove_all(dir);
  }
  std::string SavedFile(const std::string& name, int32_t version, int32_t w, int32_t h) {
    CStream body;
    body.WriteInteger(version);
    body.WriteBoolean(true);
    for (int i = 0; i < 6; ++i) body.WriteInteger(i);
    WriteBitmap(body, w, h, 0xFF00FF00u);
    CStream file;
    file.WriteInteger(1234321);
    file.WriteCompressedStream(body.Bytes());
    const std::string path = (dir / name).string();
    EXPECT_TRUE(file.SaveToFile(path));
    return path;
  }
  std::filesystem::path dir;
};

TEST_F(BackgroundListTest, GameDataAndLookups) {
  EXPECT_EQ(BackgroundCount(), 3);
  EXPECT_FALSE(BackgroundExists(1));
  EXPECT_EQ(GetBackgroundName(1), "<undefined>");
  ASSERT_TRUE(BackgroundExists(2));
  EXPECT_EQ(GetBackground(2)->GetWidth(), 3);
  // (2, 1) is the last pixel of the 3 x 2 image.
  EXPECT_EQ(GetBackground(2)->GetImage().GetPixel(2, 1), 0xFF0000FFu);
  EXPECT_EQ(GetBackground(2)->GetTexture(), -1);
  EXPECT_EQ(FindBackgroundByName("ground"), 2);
  EXPECT_EQ(FindBackgroundByName("Ground"), -1);
  CStream wrong = Section({"x"}, 700);
  EXPECT_FALSE(LoadBackgrounds(wrong));
}

// The steps build on each other: each expected index depends on the adds and deletes before it.
TEST_F(BackgroundListTest, RunTimeChanges) {
  EXPECT_EQ(AddBackgroundFromFile((dir / "missing.png").string(), false, false), -1);
  EXPECT_EQ(AddBackgroundFromBackgroundFile((dir / "missing").string()), -1);
  const int32_t id = AddBackgroundFromBackgroundFile(SavedFile("a.xyz", 710, 5, 4));
  // The two failed adds took no slot, or this would be 5.
  EXPECT_EQ(id, 3);
  EXPECT_EQ(GetBackgroundName(3), "__newbackground3");
  EXPECT_EQ(GetBackground(3)->GetWidth(), 5);
  EXPECT_EQ(GetBackground(3)->GetImage().GetPixel(4, 3), 0xFF00FF00u);

  // A bad version empties it; a missing file leaves it alone.
  EXPECT_FALSE(ReplaceBackgroundFromBackgroundFile(3, (dir / "missing").string()));
  EXPECT_EQ(GetBackground(3)->GetWidth(), 5);
  EXPECT_FALSE(ReplaceBackgroundFromBackgroundFile(3, SavedFile("old", 700, 5, 4)));
  EXPECT_EQ(GetBackground(3)->GetWidth(), 0);
  // The file is good; index 4 is refused because the slots end at 3.
  EXPECT_FALSE(ReplaceBackgroundFromBackgroundFile(4, SavedFile("b", 710, 1, 1)));
  // A stored size far beyond the file is refused before any allocation.
  CStream body;
  body.WriteInteger(710);
  body.WriteBoolean(false);
  for (int i = 0; i < 6; ++i) body.WriteInteger(0);
  // The header claims 32767 x 32767 pixels, about 4 GB at four bytes each, with no pixel data
  // behind it. The load still returns true and leaves the image empty.
  for (int32_t v : {800, 0x7FFF, 0x7FFF, 16}) body.WriteInteger(v);
  CStream file;
  file.WriteInteger(1234321);
  file.WriteCompressedStream(body.Bytes());
  ASSERT_TRUE(file.SaveToFile((dir / "huge").string()));
  EXPECT_TRUE(ReplaceBackgroundFromBackgroundFile(0, (dir / "huge").string()));
  EXPECT_EQ(GetBackground(0)->GetWidth(), 0);

  EXPECT_FALSE(AssignBackground(BackgroundCount(), 2));
  EXPECT_TRUE(AssignBackground(1, 2));  // the empty slot gets a background
  EXPECT_EQ(GetBackground(1)->GetWidth(), 3);
  // Assigning copies the image but not the name "ground".
  EXPECT_EQ(GetBackgroundName(1), "");
  // Assigning a slot to itself must not clear the source before it is copied.
  EXPECT_TRUE(AssignBackground(2, 2));
  EXPECT_EQ(GetBackground(2)->GetWidth(), 3);
  EXPECT_EQ(GetBackgroundName(2), "ground");
  ASSERT_TRUE(DeleteBackground(2));
  EXPECT_EQ(DuplicateBackground(2), -1);
  // Deleting slot 2 didn't shorten the list, so the copy goes to the end, after slot 3.
  EXPECT_EQ(DuplicateBackground(1), 4);
  EXPECT_EQ(AddEmptyBackground(), 5);
  EXPECT_EQ(GetBackground(5)->GetWidth(), 0);
}

TEST(Background, FillsAndStretching) {
  CBackground b;
  b.FillWithColor(0, 10, 0x0000FF);
  EXPECT_EQ(b.GetWidth(), 0);
  EXPECT_EQ(b.GetTexture(), -1);
  b.DrawStretched(0xFFFFFF, 0, 0, 10, 10, 1);  // draws nothing, no fault
  b.FillWithColor(4, 4, 0x0000FF);
  ASSERT_EQ(b.GetWidth(), 4);
  // The colour has red in its low byte, the pixel has it in bits 16 to 23 under a full alpha:
  // 0x0000FF becomes 0xFFFF0000.
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(b.GetImage().GetPixel(x, y), 0xFFFF0000u);
  b.FillWithGradient(3, 0, 0, 0xFFFFFF, 0);
  EXPECT_EQ(b.GetWidth(), 3);
  // Unlike the plain fill, the gradient raises a zero height to 1.
  EXPECT_EQ(b.GetHeight(), 1);
}

}  // namespace
}  // namespace qv
