/*
 * Writes room sections into memory streams and checks what LoadRooms, LoadRoomOrder and the
 * current-room world make of them. RoomBody writes one room, RoomSection puts each room in a
 * compressed block of its own behind a version and a count, and RoomListTest loads such a section
 * before each of its tests and clears the list afterwards. The room list, its order, GameState,
 * the objects and RoomWorld are globals, so what a test leaves there is still present for a later
 * one in the same process.
 */
#include "runner/model/Room_Main.h"

#include <gtest/gtest.h>

#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Class.h"
#include "runner/model/Object_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_World.h"

namespace qv {
namespace {

// A room definition that reads, with the given caption.
std::vector<uint8_t> RoomBody(const std::string& caption, int32_t version = 541) {
  CStream s;
  s.WriteInteger(version);
  s.WriteString(caption);
  for (int32_t v : {640, 480, 30}) s.WriteInteger(v);
  s.WriteBoolean(false);
  s.WriteInteger(0);
  s.WriteBoolean(true);
  s.WriteString("");
  s.WriteInteger(0);  // layers
  s.WriteBoolean(false);
  s.WriteInteger(0);  // views
  s.WriteInteger(0);  // instances
  s.WriteInteger(0);  // tiles
  return s.Bytes();
}

// The room list: names[i] empty = empty slot.
CStream RoomSection(const std::vector<std::string>& names, int32_t bad_version_at = -1) {
  CStream s;
  s.WriteInteger(800);
  s.WriteInteger(static_cast<int32_t>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    CStream block;
    // An empty slot's block holds just this false flag, but it still counts, so the rooms after it
    // keep their index.
    block.WriteBoolean(!names[i].empty());
    if (!names[i].empty()) {
      block.WriteString(names[i]);
      // 540 goes into the one slot that bad_version_at picks; the default -1 matches no index, so
      // each body then gets 541.
      const auto body = RoomBody("caption of " + names[i],
                                 static_cast<int32_t>(i) == bad_version_at ? 540 : 541);
      block.WriteBytes(body.data(), static_cast<int64_t>(body.size()));
    }
    s.WriteCompressedStream(block.Bytes());
  }
  // These two values follow the last block; the loader puts them in LastInstanceId and LastTileId,
  // in this order.
  s.WriteInteger(100123);
  s.WriteInteger(10000456);
  // Writing leaves the position at the end, and the loader reads on from the current position.
  s.Seek(0);
  return s;
}

class RoomListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Slot 1 is empty, "hall" is there twice, and "Cave" and "cave" differ by case alone, which is
    // what the lookups below need.
    CStream s = RoomSection({"hall", "", "Cave", "cave", "hall"});
    ASSERT_TRUE(LoadRooms(s));
  }
  void TearDown() override { ClearRooms(); }
};

TEST_F(RoomListTest, SlotsNamesAndTheIdCounters) {
  EXPECT_EQ(GetRoomCount(), 5);
  EXPECT_EQ(GameState.LastInstanceId, 100123);
  EXPECT_EQ(GameState.LastTileId, 10000456);
  EXPECT_TRUE(RoomExists(0));
  EXPECT_FALSE(RoomExists(1));
  EXPECT_EQ(GetRoom(1), nullptr);
  EXPECT_EQ(RoomList.RoomNames[1], "");
  EXPECT_EQ(GetRoomName(1), "<undefined>");
  EXPECT_EQ(GetRoomName(5), "<undefined>");
  EXPECT_EQ(GetRoomName(-1), "<undefined>");
  EXPECT_EQ(GetRoomName(2), "Cave");
  ASSERT_NE(GetRoom(2), nullptr);
  EXPECT_EQ(GetRoom(2)->room_caption, "caption of Cave");
  struct Find { const char* name; int32_t index; };
  // "hall" is at 0 and 4 and the lower index wins. Case counts, so "CAVE" misses, and "" does not
  // match the empty slot 1.
  for (const Find& f : {Find{"hall", 0}, Find{"Cave", 2}, Find{"cave", 3}, Find{"CAVE", -1}, Find{"", -1}}) {
    EXPECT_EQ(FindRoomByName(f.name), f.index) << f.name;
  }
}

TEST_F(RoomListTest, AddDuplicateAndAssign) {
  EXPECT_EQ(AddRoom(), 5);
  EXPECT_EQ(GetRoomName(5), "__newroom5");
  EXPECT_EQ(GetRoom(5)->room_speed, 30);
  EXPECT_EQ(DuplicateRoom(7), -1);
  EXPECT_EQ(DuplicateRoom(1), -1);  // empty slot
  // The two failed calls added nothing, so the copy of room 2 lands at 6, right behind the room
  // added at 5.
  EXPECT_EQ(DuplicateRoom(2), 6);
  EXPECT_EQ(GetRoomName(6), "__newroom6");
  EXPECT_EQ(GetRoom(6)->room_caption, "caption of Cave");
  EXPECT_EQ(GetRoomCount(), 7);

  EXPECT_TRUE(AssignRoom(3, 0));
  EXPECT_EQ(GetRoom(3)->room_caption, "caption of hall");
  EXPECT_EQ(GetRoomName(3), "cave");  // keeps its name
  EXPECT_TRUE(AssignRoom(1, 2));  // an empty slot gets a room first
  EXPECT_EQ(GetRoom(1)->room_caption, "caption of Cave");
  // The stored name was empty all along; "<undefined>" is given just while the slot has no room.
  EXPECT_EQ(GetRoomName(1), "");
  EXPECT_FALSE(AssignRoom(9, 0));
  EXPECT_FALSE(AssignRoom(-1, 0));
  ClearRooms();
  CStream s = RoomSection({"a", "", "c"});
  ASSERT_TRUE(LoadRooms(s));
  EXPECT_FALSE(AssignRoom(2, 1));  // from an empty slot
  EXPECT_EQ(GetRoom(2)->room_caption, "caption of c");
  EXPECT_TRUE(AssignRoom(2, 2));  // onto itself: left as it is
  EXPECT_EQ(GetRoom(2)->room_caption, "caption of c");
}

TEST(RoomList, ARoomOfAnotherVersionFailsTheLoad) {
  // Room 0 is good and room 1 is not, yet the count ends at 0: one bad room drops those read
  // before it.
  CStream s = RoomSection({"a", "b"}, 1);
  EXPECT_FALSE(LoadRooms(s));
  EXPECT_EQ(GetRoomCount(), 0);
  CStream wrong;
  wrong.WriteInteger(700);
  wrong.Seek(0);
  EXPECT_FALSE(LoadRooms(wrong));
  ClearRooms();
}

TEST(RoomOrder, LookupsAlongTheOrder) {
  CStream s;
  // Version 700, three entries, then the order itself: 3, 1, 4.
  for (int32_t v : {700, 3, 3, 1, 4}) s.WriteInteger(v);
  s.Seek(0);
  ASSERT_TRUE(LoadRoomOrder(s));
  EXPECT_EQ(RoomList.RoomOrderCount, 3);
  EXPECT_EQ(GetFirstRoom(), 3);
  EXPECT_EQ(GetLastRoom(), 4);
  struct Case { int32_t room; int32_t previous; int32_t next; };
  // The arguments are room numbers, not positions. Both ends give -1 on their open side, and so
  // does a room that is not in the order, such as 0.
  const Case cases[] = {{3, -1, 1}, {1, 3, 4}, {4, 1, -1}, {0, -1, -1}, {-1, -1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(GetPreviousRoom(c.room), c.previous) << c.room;
    EXPECT_EQ(GetNextRoom(c.room), c.next) << c.room;
  }
}

TEST(RoomOrder, WrongVersionOrNoRoomsFails) {
  // The first fails by its version, the others by a count of 0 and of -3. A failed load must also
  // leave no earlier order behind.
  for (auto values : {std::vector<int32_t>{600, 1, 0}, {700, 0}, {700, -3}}) {
    CStream s;
    for (int32_t v : values) s.WriteInteger(v);
    s.Seek(0);
    EXPECT_FALSE(LoadRoomOrder(s)) << values[0] << " " << values[1];
    EXPECT_EQ(GetFirstRoom(), -1);
    EXPECT_EQ(GetLastRoom(), -1);
  }
}

TEST(CurrentRoomWorld, TheInterpreterSeesTheRunningRoom) {
  ClearObjects();
  AddObjectResource();
  AddObjectResource();
  // Object 1 becomes a child of object 0, so counting object 0 below gives 2: its own instance and
  // the child's.
  GetObjectResource(1)->parent_index = 0;
  InstallCurrentRoomWorld();
  CInstanceWorld* world = InstanceWorld();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->InstanceCount(), 0);  // no room yet
  EXPECT_EQ(world->ObjectInstance(0, 0), nullptr);
  RoomWorld.CurrentRoom = std::make_unique<CRoom>();
  CInstance* child = RoomWorld.CurrentRoom->AddInstance(1, 0, 0);
  RoomWorld.CurrentRoom->AddInstance(0, 0, 0);
  EXPECT_EQ(world->InstanceCount(), 2);
  EXPECT_EQ(world->InstanceAt(0), child);
  EXPECT_EQ(world->ObjectInstanceCount(0), 2);
  EXPECT_EQ(world->ObjectInstanceCount(1), 1);
  EXPECT_EQ(world->ObjectInstance(1, 0), child);
  EXPECT_EQ(world->ObjectInstanceCount(5), 0);
  // The global must not keep a room for later tests; the child pointer is not used after this.
  RoomWorld.CurrentRoom.reset();
  ClearObjects();
}

}  // namespace
}  // namespace qv
