/*
 * Exercises the global sprite list by building stored sections in memory, loading them with
 * LoadSprites and then looking up, adding, replacing, copying and deleting sprites by index. The
 * list outlives a single test, so the fixture fills five slots before its tests and empties them
 * afterwards, while the plain tests call ClearSprites themselves. The later tests wrap one full
 * sprite record in a section and compare the loaded sprite with a direct read of the same bytes,
 * then feed cut or oversized records that must end in a read error or a consistent sprite.
 */
#include "runner/model/Sprite_Main.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "runner/support/Support_Stream.h"

namespace qv {
namespace {

// A section of named slots (an empty name: an empty slot); each sprite has no
// subimages and its slot index as x origin.
CStream Section(const std::vector<std::string>& names) {
  CStream s;
  s.WriteInteger(800);
  s.WriteInteger(static_cast<int32_t>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    CStream entry;
    // Each slot is its own compressed block, opened by a presence flag; an empty slot's block
    // holds nothing else.
    entry.WriteBoolean(!names[i].empty());
    if (!names[i].empty()) {
      entry.WriteString(names[i]);
      // The record opens with version, x origin, y origin and subimage count, so slot 2 gets x
      // origin 2 and can be recognised later by that number.
      for (int32_t v : {800, static_cast<int32_t>(i), 0, 0, 0}) entry.WriteInteger(v);
    }
    s.WriteCompressedStream(entry.Bytes());
  }
  s.Seek(0);
  return s;
}

class SpriteListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Slots 0 and 3 share a name to show which one a search returns, slot 1 is empty, and "Zed"
    // serves the case-sensitive lookups.
    CStream s = Section({"a", "", "b", "a", "Zed"});
    ASSERT_TRUE(LoadSprites(s));
  }
  void TearDown() override { ClearSprites(); }
};

TEST_F(SpriteListTest, LookupsAndNames) {
  EXPECT_EQ(SpriteCount(), 5);
  EXPECT_FALSE(SpriteExists(1));
  EXPECT_EQ(GetSprite(1), nullptr);
  ASSERT_TRUE(SpriteExists(2));
  EXPECT_EQ(GetSprite(2)->GetXOrigin(), 2);
  for (int32_t i : {-1, 1, 5}) EXPECT_EQ(GetSpriteName(i), "<undefined>") << i;
  EXPECT_EQ(FindSpriteByName("a"), 0);
  EXPECT_EQ(FindSpriteByName("zed"), -1);
  EXPECT_EQ(FindSpriteByName("Zed"), 4);
  EXPECT_EQ(FindSpriteByName(""), -1);
  ASSERT_TRUE(DeleteSprite(0));
  EXPECT_FALSE(DeleteSprite(0));
  // Deleting empties slot 0 without moving the others, so the search now reaches the second "a" at
  // 3 and the count stays 5.
  EXPECT_EQ(FindSpriteByName("a"), 3);
  EXPECT_EQ(SpriteCount(), 5);
}

TEST_F(SpriteListTest, InstancesTakeTheirSpritesFromTheList) {
  // Removes whatever an earlier test installed, so the non-null result below can only come from
  // InstallSpriteResources.
  SetInstanceResources(nullptr);
  InstallSpriteResources();
  const CInstanceResources* resources = InstanceResources();
  ASSERT_NE(resources, nullptr);
  EXPECT_EQ(resources->GetSprite(2), GetSprite(2));
  EXPECT_EQ(resources->GetSprite(4), GetSprite(4));
  for (int32_t i : {-1, 1, 5}) EXPECT_EQ(resources->GetSprite(i), nullptr) << i;
  EXPECT_EQ(resources->GetPath(0), nullptr);
  // A sprite added at run time is seen at once.
  const int32_t added = AddEmptySprite();
  EXPECT_EQ(resources->GetSprite(added), GetSprite(added));
  // The comparison above would also hold if both sides were null.
  EXPECT_NE(resources->GetSprite(added), nullptr);
}

TEST_F(SpriteListTest, AppendsDeletesAndAssignments) {
  const std::string missing = (std::filesystem::temp_directory_path() / "qv_no_such_sprite.png").string();
  EXPECT_EQ(AddSpriteFromFile(missing, 1, false, false, 0, 0), -1);
  EXPECT_EQ(AddSpriteFromSpriteFile(missing), -1);
  // A failed add must leave no slot behind, or the next index would be 6 instead of 5.
  EXPECT_EQ(SpriteCount(), 5);
  EXPECT_EQ(AddEmptySprite(), 5);  // the id the failed adds would have had
  EXPECT_EQ(GetSpriteName(5), "__newsprite5");
  EXPECT_EQ(GetSprite(5)->GetCount(), 0);
  // There are six slots now, so 6 is the first index past the end; 1 is in range but empty.
  EXPECT_FALSE(ReplaceSpriteFromSpriteFile(6, missing));
  EXPECT_FALSE(ReplaceSpriteFromSpriteFile(1, missing));
  EXPECT_TRUE(SpriteExists(1));  // an empty slot gets a sprite before the load
  EXPECT_EQ(GetSpriteName(1), "");

  ASSERT_TRUE(DeleteSprite(3));
  EXPECT_EQ(DuplicateSprite(3), -1);
  // An empty slot inside the list is a valid target. The x origin 4 comes from the source, but its
  // name "Zed" does not.
  EXPECT_TRUE(AssignSprite(3, 4));
  EXPECT_EQ(GetSpriteName(3), "");
  EXPECT_EQ(GetSprite(3)->GetXOrigin(), 4);
  // Assigning to the index just past the end is refused, not treated as an append; a missing
  // source such as 99 is refused too.
  EXPECT_FALSE(AssignSprite(SpriteCount(), 4));
  EXPECT_FALSE(AssignSprite(-1, 4));
  EXPECT_FALSE(AssignSprite(0, 99));
  EXPECT_TRUE(AssignSprite(4, 4));  // keeps the sprite
  EXPECT_EQ(GetSprite(4)->GetXOrigin(), 4);
  EXPECT_EQ(GetSpriteName(4), "Zed");

  const int32_t copy = DuplicateSprite(2);
  EXPECT_EQ(copy, 6);
  EXPECT_EQ(GetSpriteName(copy), "__newsprite6");
  EXPECT_EQ(GetSprite(copy)->GetXOrigin(), 2);
  // The copy is a separate object, so deleting either slot leaves the other's sprite alone.
  EXPECT_NE(GetSprite(copy), GetSprite(2));
}

TEST(SpriteList, DamagedSectionsFail) {
  // The sprite record of slot 0 with version 700.
  CStream entry;
  entry.WriteBoolean(true);
  entry.WriteString("a");
  entry.WriteInteger(700);
  CStream s;
  s.WriteInteger(800);
  s.WriteInteger(1);
  s.WriteCompressedStream(entry.Bytes());
  s.Seek(0);
  EXPECT_FALSE(LoadSprites(s));
  // States 2147483647 slots with no block behind them; the result must be a read error, not an
  // attempt to hold that many.
  CStream huge;
  for (int32_t v : {800, 0x7FFFFFFF}) huge.WriteInteger(v);
  huge.Seek(0);
  EXPECT_THROW(LoadSprites(huge), EStreamReadError);
  EXPECT_EQ(SpriteCount(), 0);
  ClearSprites();
}

// A sprite record of two 4 x 3 subimages with separate masks, each pixel and cell
// distinct, as the game data stores it.
CStream TwoSubimageRecord() {
  CStream r;
  for (int32_t v : {800, 3, 4, 2}) r.WriteInteger(v);
  for (int32_t k = 0; k < 2; ++k) {
    for (int32_t v : {800, 4, 3}) r.WriteInteger(v);
    CStream words;
    // Encodes subimage and position in the pixel: k = 1, i = 5 gives 0x80000105, expected later at
    // x = 1, y = 1 because 1 * 4 + 1 = 5.
    for (uint32_t i = 0; i < 12; ++i) words.WriteInteger(static_cast<int32_t>(0x80000000u | (k << 8) | i));
    r.WriteStream(words.Bytes());
  }
  r.WriteBoolean(true);  // separate masks
  for (int32_t k = 0; k < 2; ++k) {
    // Version, width and height, then the box as left, right, bottom, top; left is k, so the two
    // masks have different boxes.
    for (int32_t v : {800, 4, 3, k, 3, 2, 0}) r.WriteInteger(v);
    // Mixes 1, 0 and -5 because only positive cells are solid. For k = 0 the first row is 1, 0,
    // -5, 1.
    for (int32_t i = 0; i < 12; ++i) r.WriteInteger((i + k) % 3 == 0 ? 1 : (i % 2 ? 0 : -5));
  }
  return r;
}

CStream OneSlotSection(const std::vector<uint8_t>& record) {
  CStream entry;
  entry.WriteBoolean(true);
  entry.WriteString("s");
  // The bytes go in as given, with no length of their own, so a shortened record simply ends the
  // block early.
  entry.WriteBytes(record.data(), static_cast<int64_t>(record.size()));
  CStream s;
  s.WriteInteger(800);
  s.WriteInteger(1);
  s.WriteCompressedStream(entry.Bytes());
  s.Seek(0);
  return s;
}

TEST(SpriteList, BlocksReadAsTheyInflateLoadWhatTheRecordHolds) {
  CStream record = TwoSubimageRecord();
  record.Seek(0);
  CSprite direct;
  ASSERT_TRUE(direct.LoadFromStream(record));
  CStream s = OneSlotSection(record.Bytes());
  ASSERT_TRUE(LoadSprites(s));
  const CSprite* listed = GetSprite(0);
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->GetXOrigin(), 3);
  EXPECT_EQ(listed->GetYOrigin(), 4);
  ASSERT_EQ(listed->GetCount(), 2);
  ASSERT_EQ(listed->GetMaskCount(), 2);
  EXPECT_EQ(listed->GetBox(), direct.GetBox());
  for (int32_t k = 0; k < 2; ++k) {
    const TBitmap32* a = listed->GetSubimage(k);
    ASSERT_EQ(a->GetWidth(), 4);
    ASSERT_EQ(a->GetHeight(), 3);
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(a->GetPixel(x, y), 0x80000000u | (static_cast<uint32_t>(k) << 8) | static_cast<uint32_t>(y * 4 + x));
        EXPECT_EQ(listed->GetMask(k)->Cell(x, y), direct.GetMask(k)->Cell(x, y)) << k << x << y;
      }
    EXPECT_EQ(listed->GetMask(k)->GetBox(), direct.GetMask(k)->GetBox());
  }
  // Fixed expectations, since the comparison with the direct read would miss a mistake common to
  // both.
  EXPECT_TRUE(listed->GetMask(0)->Cell(0, 0));
  EXPECT_FALSE(listed->GetMask(0)->Cell(2, 0));  // stored as -5
  ClearSprites();
}

TEST(SpriteList, RecordsCutShortOrSizedBeyondTheirDataFailInsideTheBlock) {
  const CStream whole = TwoSubimageRecord();
  // Cut anywhere: a read error or a sprite that keeps its invariants; never a crash.
  for (int64_t cut = 16; cut < whole.Size(); cut += 5) {
    // Cuts begin at 16, just past the four header integers, and the step of 5 also lands inside
    // integers.
    const std::vector<uint8_t> part(whole.Bytes().begin(), whole.Bytes().begin() + cut);
    CStream s = OneSlotSection(part);
    try {
      LoadSprites(s);
      if (const CSprite* sp = GetSprite(0)) {
        EXPECT_LE(sp->GetCount(), 2) << cut;
        // A subimage may have both stored sides or neither, but never just one of them.
        for (int32_t i = 0; i < sp->GetCount(); ++i)
          EXPECT_EQ(sp->GetSubimage(i)->GetWidth() == 4, sp->GetSubimage(i)->GetHeight() == 3) << cut;
      }
    } catch (const EStreamReadError&) {
    }
    ClearSprites();
  }
  // A subimage claiming 8192 x 8192 pixels with a few bytes behind it, and a mask of
  // that size: the block's data ends first.
  for (bool mask : {false, true}) {
    CStream r;
    for (int32_t v : {800, 0, 0, 1}) r.WriteInteger(v);
    if (mask) {
      // A subimage of 0 x 0 needs no pixel data, so reading goes straight on to the mask.
      for (int32_t v : {800, 0, 0}) r.WriteInteger(v);
      r.WriteBoolean(false);
      for (int32_t v : {800, 16384, 16384, 0, 0, 0, 0, 1, 1}) r.WriteInteger(v);
    } else {
      // 0x10000000 is 8192 * 8192 * 4, the byte length such pixels need, yet only two integers
      // follow.
      for (int32_t v : {800, 8192, 8192, 0x10000000, 1, 2}) r.WriteInteger(v);
    }
    CStream s = OneSlotSection(r.Bytes());
    EXPECT_THROW(LoadSprites(s), EStreamReadError) << mask;
    ClearSprites();
  }
}

}  // namespace
}  // namespace qv
