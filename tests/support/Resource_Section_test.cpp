/*
 * Feeds hand-built streams to the resource section readers and checks what they store, how far
 * they read and what they throw. Ints makes streams of plain integers; ThreeSlotSection makes a
 * compressed section, optionally damaged, which ReadThreeSlots runs through either the plain or
 * the streamed reader. The later tests cover rooms, triggers and the help window. Many results
 * land in globals such as GameState, RoomList and HelpState, and LoadGameInfo is given a HelpForm
 * that exists beforehand.
 */
#include "runner/support/Resource_Section.h"

#include <gtest/gtest.h>

#include "runner/model/Background_Main.h"
#include "runner/model/Constant_Main.h"
#include "runner/model/Event_Main.h"
#include "runner/model/Font_Main.h"
#include "runner/model/Object_Main.h"
#include "runner/model/Path_Main.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/model/Sprite_Main.h"
#include "runner/model/TimeLine_Main.h"
#include "runner/model/Trigger_Main.h"
#include "runner/sound/Sound_Main.h"
#include "runner/windows/Help_Main.h"

namespace qv {
namespace {

// Writing leaves the position at the end, so the stream is rewound for the reader.
CStream Ints(std::initializer_list<int32_t> values) {
  CStream s;
  for (int32_t v : values) s.WriteInteger(v);
  s.Seek(0);
  return s;
}

TEST(SectionReaders, VersionsAreChecked) {
  struct Case { const char* what; bool (*read)(CStream&); int32_t version; };
  const Case cases[] = {
      {"triggers", LoadTriggers, 800},       {"constants", LoadUserConstants, 800},
      {"sounds", LoadSounds, 800},           {"sprites", LoadSprites, 800},
      {"backgrounds", LoadBackgrounds, 800}, {"paths", LoadPaths, 800},
      {"fonts", LoadFonts, 800},             {"time lines", LoadTimeLines, 800},
      {"objects", LoadObjects, 800},         {"library init code", LoadLibraryInitCode, 500},
      {"room order", LoadRoomOrder, 700},
  };
  for (const Case& c : cases) {
    // The room order needs one entry, because an empty order makes its loader return false; the
    // others succeed with a count of 0.
    CStream right = Ints({c.version, c.version == 700 ? 1 : 0, 0});
    EXPECT_TRUE(c.read(right)) << c.what;
    CStream wrong = Ints({c.version + 1, 0, 0});
    EXPECT_FALSE(c.read(wrong)) << c.what;
    EXPECT_EQ(wrong.Position(), 4) << c.what << ": nothing read after the version";
  }
}

TEST(SectionReaders, CountsBeyondTheDataThrowBeforeAllocating) {
  // A negative count, a huge one and a modest one are all refused: 3 slots cannot fit in the
  // single integer that follows.
  for (int32_t count : {-1, 0x7FFFFFFF, 3}) {
    CStream s = Ints({800, count, 0});
    RResourceSlots slots;
    EXPECT_THROW(ReadResourceSection(s, 800, slots), EStreamReadError) << count;
  }
  CStream order = Ints({700, 0x10000000});
  EXPECT_THROW(LoadRoomOrder(order), EStreamReadError);
  CStream constants = Ints({800, 5, 0, 0});
  EXPECT_THROW(LoadUserConstants(constants), EStreamReadError);
}

// A section of three slots: "a" with 7, an absent one, "b" with 9. damage_slot's zlib
// data is spoilt: cut short by its last 4 bytes (the checksum), or with the checksum's
// last byte changed.
enum class Damage { None, CutShort, BadChecksum };
CStream ThreeSlotSection(int damage_slot = -1, Damage damage = Damage::None) {
  CStream s;
  s.WriteInteger(800);
  s.WriteInteger(3);
  for (int slot = 0; slot < 3; ++slot) {
    CStream record;
    // Each record opens with a presence flag. An absent slot has nothing after it, but still takes
    // up a compressed block of its own.
    record.WriteBoolean(slot != 1);
    if (slot != 1) {
      record.WriteString(slot == 0 ? "a" : "b");
      record.WriteInteger(slot == 0 ? 7 : 9);
    }
    CStream packed;
    packed.WriteCompressedStream(record.Bytes());
    // Strips the 4-byte length so that only zlib data is damaged. WriteStream then adds a length
    // that fits the new size, which makes the failure one of decompression, not of reading the
    // outer stream.
    std::vector<uint8_t> zlib(packed.Bytes().begin() + 4, packed.Bytes().end());
    if (slot == damage_slot && damage == Damage::CutShort) zlib.resize(zlib.size() - 4);
    // XOR with a nonzero value is sure to change the byte, whatever the checksum was.
    if (slot == damage_slot && damage == Damage::BadChecksum) zlib.back() ^= 0x5A;
    s.WriteStream(zlib);
  }
  s.Seek(0);
  return s;
}

// Reads the section with the plain or the streamed reader; each body is one integer,
// and the body reader answers `answer`.
bool ReadThreeSlots(CStream& s, bool streamed, RResourceSlots& slots, std::vector<int32_t>& values,
                    bool answer = true) {
  // Starting from zeros shows which slots had their body read: an absent slot, or one after a
  // stop, stays 0.
  values.assign(3, 0);
  if (streamed)
    return ReadStreamedResourceSection(s, 800, slots, [&](int32_t i, CCompressedReader& block) {
      values[static_cast<size_t>(i)] = block.ReadInteger();
      return answer;
    });
  return ReadResourceSection(s, 800, slots, [&](int32_t i, CStream& block) {
    values[static_cast<size_t>(i)] = block.ReadInteger();
    return answer;
  });
}

TEST(SectionReaders, StreamedBlocksReadAsInflatedOnesAndMustInflateWhole) {
  // Both readers must agree on every result and error below. The streamed one hands the body a
  // reader that inflates as it goes, so it could otherwise miss damage lying behind the last
  // value.
  for (bool streamed : {false, true}) {
    SCOPED_TRACE(streamed ? "streamed" : "inflated first");
    RResourceSlots slots;
    std::vector<int32_t> values;
    CStream good = ThreeSlotSection();
    ASSERT_TRUE(ReadThreeSlots(good, streamed, slots, values));
    EXPECT_EQ(slots.names, (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(slots.present, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(values, (std::vector<int32_t>{7, 0, 9}));
    EXPECT_EQ(good.Remaining(), 0);
    // A body reader that stops the section: the first slot is read, nothing after it.
    CStream stopped = ThreeSlotSection();
    EXPECT_FALSE(ReadThreeSlots(stopped, streamed, slots, values, false));
    EXPECT_EQ(values, (std::vector<int32_t>{7, 0, 0}));
    // Damaged zlib data after everything the records hold, in an absent slot as in a
    // present one, and when the body reader stops the section there.
    for (int slot : {0, 1, 2}) {
      for (Damage damage : {Damage::CutShort, Damage::BadChecksum}) {
        SCOPED_TRACE(::testing::Message() << "slot " << slot << " damage " << static_cast<int>(damage));
        CStream damaged = ThreeSlotSection(slot, damage);
        // The damage sits in the checksum, after all the record's values, so this throws only if a
        // block is inflated to its end. For slot 1 that holds although just the flag is wanted.
        EXPECT_THROW(ReadThreeSlots(damaged, streamed, slots, values), EDecompressionError);
        CStream damaged_stop = ThreeSlotSection(slot, damage);
        // With the answer false, reading stops at slot 0, so damage in slots 1 and 2 is not
        // reached and would not throw.
        if (slot == 0) {
          EXPECT_THROW(ReadThreeSlots(damaged_stop, streamed, slots, values, false), EDecompressionError);
        }
      }
    }
    // A count the stream cannot hold throws before anything is read or allocated.
    CStream counted = Ints({800, 0x7FFFFFFF, 0});
    EXPECT_THROW(ReadThreeSlots(counted, streamed, slots, values), EStreamReadError);
    // slots has been through the loads above, so 0 also shows that no entry of theirs survives the
    // refused count.
    EXPECT_EQ(slots.Count(), 0);
  }
}

TEST(SectionReaders, ASectionCutShortLeavesTheListEmpty) {
  // Slot 0 ("a" with 7) is there, the counted slot 1 is not.
  std::vector<uint8_t> cut = ThreeSlotSection().Bytes();
  cut[4] = 2;  // the count's low byte
  CStream first_block(cut);
  // Skips the version and count, 4 bytes each. ReadStream then passes over slot 0's block, and the
  // position after it is where the data is cut.
  first_block.Seek(8);
  first_block.ReadStream();
  cut.resize(static_cast<size_t>(first_block.Position()));
  struct RNumber {
    int32_t value = 0;
  };
  for (bool streamed : {false, true}) {
    SCOPED_TRACE(streamed ? "streamed" : "inflated first");
    TResourceList<RNumber> list;
    CStream s(cut);
    if (streamed) {
      EXPECT_THROW(list.LoadStreamedSection(s, 800, [](RNumber& n, CCompressedReader& block) {
        n.value = block.ReadInteger();
        return true;
      }), EStreamReadError);
    } else {
      EXPECT_THROW(list.LoadSection(s, 800, [](RNumber& n, CStream& block) {
        n.value = block.ReadInteger();
        return true;
      }), EStreamReadError);
    }
    // Slot 0 can be read in full before slot 1 fails, yet it must not remain: a partly loaded list
    // would offer "a" at index 0.
    ASSERT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Find("a"), -1);
    EXPECT_EQ(list.Name(0), "<undefined>");
  }
}

TEST(SectionReaders, RoomsThenTheIdCounters) {
  // Both sections lie in one stream: version 800, no rooms and the two id counters, then version
  // 700, two entries, 4 and 1. LoadRooms has to stop right after the tile counter, or
  // LoadRoomOrder would not find its version.
  CStream s = Ints({800, 0, 100050, 10000007, 700, 2, 4, 1});
  ASSERT_TRUE(LoadRooms(s));
  EXPECT_EQ(GameState.LastInstanceId, 100050);
  EXPECT_EQ(GameState.LastTileId, 10000007);
  ASSERT_TRUE(LoadRoomOrder(s));
  // The order is kept as stored, unsorted, and its ids are accepted although no room was loaded.
  EXPECT_EQ(RoomList.RoomOrder, (std::vector<int32_t>{4, 1}));
  CStream empty_order = Ints({700, 0});
  EXPECT_FALSE(LoadRoomOrder(empty_order));
}

TEST(SectionReaders, TriggerSlotsHaveNoNames) {
  CStream s;
  s.WriteInteger(800);
  s.WriteInteger(2);
  CStream absent;
  absent.WriteBoolean(false);
  s.WriteCompressedStream(absent.Bytes());
  CStream present;
  present.WriteBoolean(true);
  present.WriteInteger(800);  // the record begins with its version, not a name
  present.WriteString("trigger name");
  present.WriteString("return true");
  present.WriteInteger(2);
  present.WriteString("trig_const");
  s.WriteCompressedStream(present.Bytes());
  s.Seek(0);
  ASSERT_TRUE(LoadTriggers(s));
  // The slot number is the trigger's id, so the absent slot 0 still counts and the stored trigger
  // is number 1.
  EXPECT_FALSE(TriggerExists(0));
  EXPECT_TRUE(TriggerExists(1));
  EXPECT_EQ(GetTriggerName(1), "trigger name");
}

TEST(GameInfo, ReadsTheBlockAndPlacesTheWindow) {
  // The loader fills this form in. It is global, so it is released at the end to keep it from
  // later tests.
  HelpState.HelpForm = std::make_unique<THelpForm>();
  CStream s;
  s.WriteInteger(800);
  CStream block;
  block.WriteInteger(0xFF00);
  block.WriteBoolean(true);
  block.WriteString("About");
  // Left, top, width and height in that order; the -1 asks for centring, while 7 is used as it
  // stands.
  for (int32_t v : {-1, 7, 400, 300}) block.WriteInteger(v);
  // The values alternate, so exchanging two neighbouring flags would show in the checks below.
  for (bool b : {true, false, true, false}) block.WriteBoolean(b);
  block.WriteStream({'{', 'r', '}'});
  s.WriteCompressedStream(block.Bytes());
  s.Seek(0);
  ASSERT_TRUE(LoadGameInfo(s));
  const THelpForm& f = *HelpState.HelpForm;
  EXPECT_EQ(f.TextColor, 0xFF00);
  EXPECT_TRUE(f.InMainWindow);
  EXPECT_EQ(f.Caption(), "About");
  EXPECT_EQ(f.Left(), (640 - 400) / 2);  // no screen known here: 640 x 480
  EXPECT_EQ(f.Top(), 7);
  EXPECT_EQ(f.Width(), 400);
  EXPECT_TRUE(f.ShowBorder && f.StayOnTop);
  EXPECT_FALSE(f.Sizeable || f.PauseGame);
  EXPECT_EQ(f.RichText, (std::vector<uint8_t>{'{', 'r', '}'}));
  CStream wrong = Ints({801});
  EXPECT_FALSE(LoadGameInfo(wrong));
  HelpState.HelpForm.reset();
}

// A size beyond the screen is cut to it first; a negative left or top then centres the
// window with the size it ends up with.
TEST(GameInfo, AWindowLargerThanTheScreenIsCutToItBeforeItIsCentred) {
  // Traced for 1000 x 300 at -1, -1: the width is cut to 640, so left is (640 - 640) / 2 = 0 and
  // top is (480 - 300) / 2 = 90. Centring before the cut would give a left of (640 - 1000) / 2 =
  // -180. The row with -7 shows that negative values other than -1 centre too.
  struct Case {
    int32_t left, top, width, height;         // as stored
    int32_t want_left, want_top, want_width, want_height;
  } cases[] = {
      // No screen known here: 640 x 480.
      {-1, -1, 400, 300, 120, 90, 400, 300},
      {-1, -1, 1000, 300, 0, 90, 640, 300},
      {10, -1, 200, 900, 10, 0, 200, 480},
      {-7, 30, 641, 481, 0, 30, 640, 480},
      {5, 6, 640, 480, 5, 6, 640, 480},
  };
  // One form serves all the rows, so each load must replace the size and place left by the row
  // before.
  HelpState.HelpForm = std::make_unique<THelpForm>();
  for (const Case& c : cases) {
    CStream s;
    s.WriteInteger(800);
    CStream block;
    block.WriteInteger(0);
    block.WriteBoolean(false);
    block.WriteString("Info");
    for (int32_t v : {c.left, c.top, c.width, c.height}) block.WriteInteger(v);
    for (bool b : {true, false, false, false}) block.WriteBoolean(b);
    block.WriteStream({});
    s.WriteCompressedStream(block.Bytes());
    s.Seek(0);
    ASSERT_TRUE(LoadGameInfo(s));
    const THelpForm& f = *HelpState.HelpForm;
    EXPECT_EQ(f.Left(), c.want_left) << c.left << " " << c.width;
    EXPECT_EQ(f.Top(), c.want_top) << c.top << " " << c.height;
    EXPECT_EQ(f.Width(), c.want_width) << c.width;
    EXPECT_EQ(f.Height(), c.want_height) << c.height;
  }
  HelpState.HelpForm.reset();
}

}  // namespace
}  // namespace qv
