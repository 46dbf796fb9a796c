/*
 * Drives the room, game, transition, save and sleep built-ins by name and checks what they leave
 * in global state. The room and game calls don't switch rooms while a test runs: they write a code
 * or room number into GameState.RoomRequest, and the tests read it back. Since that state is
 * global, the fixture rebuilds the room list before each test and clears it afterwards. The save
 * tests work on real files in a temporary folder, and two cases run over specially mounted file
 * systems to make writing fail.
 */
#include "runner/builtins/Function_Game.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "runner/builtins/Function_File.h"
#include "runner/model/Room_Main.h"
#include "runner/render/Graphics_Transition.h"
#include "runner/support/Run_Global.h"
#include "tests/builtins/BuiltinCall.h"
#include "tests/common/OwnMounts.h"

namespace qv::test {
namespace {

// Rooms 0..4 with 1 an empty slot; the order 2, 0, 4 (room 3 exists but is not in it).
class GameStateTest : public BuiltinTest {
 protected:
  // Rooms and names are pushed together, so one index serves both lists. The base set-up runs
  // first, and ClearRooms drops whatever an earlier test left, so the new rooms get the numbers 0
  // to 4.
  void SetUp() override {
    BuiltinTest::SetUp();
    ClearRooms();
    for (int32_t i = 0; i < 5; ++i) {
      RoomList.Rooms.push_back(i == 1 ? nullptr : std::make_unique<CRoom>());
      RoomList.RoomNames.push_back(i == 1 ? "" : "room" + std::to_string(i));
    }
    RoomList.RoomCount = 5;
    RoomList.RoomOrder = {2, 0, 4};
    RoomList.RoomOrderCount = 3;
    GameState.CurrentRoomIndex = 0;
    // A nonzero kind, so that a room change which reset it to 0 would be noticed.
    GameState.TransitionKind = 7;
    GameState.RoomRequest = ROOM_REQUEST_NONE;
  }
  // The order and its count are emptied together, because a count left at 3 over an empty order
  // would describe entries that are gone.
  void TearDown() override {
    ClearRooms();
    RoomList.RoomOrder.clear();
    RoomList.RoomOrderCount = 0;
    GameState.TransitionKind = 0;
    BuiltinTest::TearDown();
  }

  // A request built-in that must report the fatal message and leave the fatal request.
  void ExpectFatal(const char* name, std::initializer_list<RValue> args, const std::string& message) {
    // Both values are reset for each call. Several fatal cases run in one test, and a
    // ROOM_REQUEST_FATAL left by the case before would satisfy the last check by itself.
    GameState.GameAborting = false;
    GameState.RoomRequest = ROOM_REQUEST_NONE;
    const CallOutcome out = Call(name, args);
    EXPECT_EQ(out.error, message) << name;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(ErrorChannel.ErrorLast.rfind("FATAL ERROR in", 0), 0u) << name;
    EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_FATAL) << name;
  }
};

// Ids follow the order of registration, so inserting or moving a built-in breaks this test even
// when each name is still found.
TEST_F(GameStateTest, RegisteredInOrderWithTheirCounts) {
  struct Entry {
    const char* name;
    int32_t count;
  } entries[] = {
      {"room_goto", 1},    {"room_goto_previous", 0}, {"room_goto_next", 0}, {"room_previous", 1},
      {"room_next", 1},    {"room_restart", 0},       {"game_end", 0},       {"game_restart", 0},
      {"game_load", 1},    {"game_save", 1},          {"transition_define", 2},
      {"transition_exists", 1}, {"sleep", 1},
  };
  int32_t id = 472;  // the last 13 of the unit's ids 404 to 484
  for (const auto& e : entries) {
    int32_t found = -1;
    ASSERT_TRUE(FindFunctionId(e.name, found)) << e.name;
    // The id steps by one per entry, from 472 for room_goto to 484 for sleep.
    EXPECT_EQ(found, id++) << e.name;
    EXPECT_EQ(GetFunctionArgCount(found), e.count) << e.name;
  }
}

// Each call overwrites RoomRequest: 4, then 3, then 0, which room_restart takes from
// CurrentRoomIndex.
TEST_F(GameStateTest, RoomGotoSetsTheRequestAndTheLastOneWins) {
  EXPECT_EQ(Real("room_goto", {R(3.5)}), 0);  // 3.5 rounds to 4
  EXPECT_EQ(GameState.RoomRequest, 4);
  EXPECT_EQ(Real("room_goto", {R(3)}), 0);  // a room outside the order may be entered
  EXPECT_EQ(GameState.RoomRequest, 3);
  EXPECT_EQ(GameState.TransitionKind, 7);  // the current kind is passed on
  Real("room_restart", {});
  EXPECT_EQ(GameState.RoomRequest, 0);
}

TEST_F(GameStateTest, RoomChangesToNoRoomAreFatal) {
  ExpectFatal("room_goto", {R(1)}, "Unexisting room number: 1");  // an empty slot
  ExpectFatal("room_goto", {R(-5)}, "Unexisting room number: -5");
  ExpectFatal("room_goto", {R(5)}, "Unexisting room number: 5");
  // Room 2 stands first in the order 2, 0, 4 and room 4 last, so each has no neighbour on one
  // side. The position in the order decides, not the room number.
  GameState.CurrentRoomIndex = 2;
  ExpectFatal("room_goto_previous", {}, "Moving to previous room before the first room.");
  GameState.CurrentRoomIndex = 4;
  ExpectFatal("room_goto_next", {}, "Moving to next room after the last room.");
  // A running room outside the order has no neighbour.
  GameState.CurrentRoomIndex = 3;
  // The -1 in the message is the same answer that room_next and room_previous give for a room
  // outside the order.
  ExpectFatal("room_goto_next", {}, "Unexisting room number: -1");
  ExpectFatal("room_goto_previous", {}, "Unexisting room number: -1");
  // A running room that no longer exists cannot be restarted.
  GameState.CurrentRoomIndex = 1;
  ExpectFatal("room_restart", {}, "Unexisting room number: 1");
}

// A request leaves CurrentRoomIndex at 0, so the second call starts from room 0 again and asks for
// 2, not for the room before 4.
TEST_F(GameStateTest, NeighboursInTheRoomOrder) {
  GameState.CurrentRoomIndex = 0;
  Real("room_goto_next", {});
  EXPECT_EQ(GameState.RoomRequest, 4);
  Real("room_goto_previous", {});
  EXPECT_EQ(GameState.RoomRequest, 2);

  // An answer of -1 means no such neighbour. The lookups take the room as an argument and raise no
  // fatal error for a bad one, unlike the goto calls.
  struct Case {
    double room;
    double previous, next;
  } cases[] = {
      {2, -1, 0}, {0, 2, 4}, {4, 0, -1},
      {3, -1, -1},   // exists, not in the order
      {1, -1, -1},   // an empty slot
      {-5, -1, -1}, {99, -1, -1},
      {0.4, 2, 4},   // rounded
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Real("room_previous", {R(c.room)}), c.previous) << c.room;
    EXPECT_EQ(Real("room_next", {R(c.room)}), c.next) << c.room;
  }
  EXPECT_EQ(GameState.RoomRequest, 2);  // the lookups request nothing
}

TEST_F(GameStateTest, GameRequests) {
  Real("game_end", {});
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_END);
  Real("game_restart", {});
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_RESTART);
  // The request code says only that a load is wanted; the file name travels beside it in
  // PendingLoadFile.
  Real("game_load", {S("slot1.sav")});
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_LOAD);
  EXPECT_EQ(GameState.PendingLoadFile, "slot1.sav");
  Real("game_load", {R(3)});  // a number's string field is empty
  EXPECT_EQ(GameState.PendingLoadFile, "");
}

// Kinds 1 to 21 exist from the start, while 0 and 22 mark both ends of that range. Defining a kind
// binds it to the id of a built-in found by its exact name.
TEST_F(GameStateTest, TransitionsDefinedByFunctionName) {
  EXPECT_EQ(Real("transition_exists", {R(21)}), 1);
  EXPECT_EQ(Real("transition_exists", {R(1)}), 1);
  EXPECT_EQ(Real("transition_exists", {R(0)}), 0);
  EXPECT_EQ(Real("transition_exists", {R(22)}), 0);
  EXPECT_EQ(Real("transition_define", {R(200), S("no_such_function")}), 0);
  EXPECT_EQ(Real("transition_exists", {R(200)}), 0);
  // A name that is found answers 1 even for a kind that cannot be bound.
  EXPECT_EQ(Real("transition_define", {R(0), S("room_goto")}), 1);
  EXPECT_EQ(Real("transition_exists", {R(0)}), 0);
  EXPECT_EQ(Real("transition_define", {R(1000000), S("room_goto")}), 1);
  EXPECT_EQ(Real("transition_exists", {R(1000000)}), 0);
  EXPECT_EQ(Real("transition_define", {R(22), S("ROOM_GOTO")}), 0);  // case counts
  EXPECT_EQ(Real("transition_define", {R(22.4), S("room_goto")}), 1);
  EXPECT_EQ(Real("transition_exists", {R(22)}), 1);
  int32_t id = -1;
  ASSERT_TRUE(FindFunctionId("room_goto", id));
  // The table is indexed by the kind itself, so kind 22 sits at entry 22 with no offset for the
  // built-in kinds.
  EXPECT_EQ(TransitionState.UserTransitionFunctions[22], id);
  EXPECT_EQ(TransitionState.UserTransitionNames[22], "room_goto");
  // Binding kind 22 grows the table to 1000 entries past it or more, so growth comes in blocks and
  // the entries between must read as unbound.
  EXPECT_GE(TransitionState.UserTransitionFunctions.size(), 1022u);
  // The highest kind that can be bound, one below the 1000000 refused above.
  EXPECT_EQ(Real("transition_define", {R(999999), S("sleep")}), 1);
  EXPECT_EQ(Real("transition_exists", {R(999999)}), 1);
  EXPECT_EQ(Real("transition_exists", {R(23)}), 0);  // grown entries are unbound
}

TEST_F(GameStateTest, GameSaveRefusalsAndFailures) {
  // The process id keeps test runs going on at the same time out of each other's folders.
  const std::string folder = (std::filesystem::temp_directory_path() /
                              ("qv_game_save_" + std::to_string(getpid()))).string();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  SecureMode = true;
  // The folder exists and can be written, so the mode alone causes this refusal.
  EXPECT_EQ(Call("game_save", {S(folder + "/a.sav")}).error, "In secure mode you cannot save game to file " + folder + "/a.sav");
  EXPECT_EQ(Call("game_save", {S("sub\\a.sav")}).error, "In secure mode you cannot save game to file sub\\a.sav");
  EXPECT_FALSE(std::filesystem::exists(folder + "/a.sav"));
  // SecureMode is global, so it is switched off before the saves below, which would otherwise be
  // refused instead of tried.
  SecureMode = false;
  const CallOutcome missing = Call("game_save", {S(folder + "/no/such/folder/a.sav")});
  EXPECT_EQ(missing.error, "Failed to save game to file " + folder + "/no/such/folder/a.sav");
  // A failed save is an ordinary error: the message lacks the fatal prefix and the game gets no
  // request to stop.
  EXPECT_FALSE(ErrorChannel.ErrorLast.rfind("FATAL", 0) == 0);
  EXPECT_EQ(GameState.RoomRequest, ROOM_REQUEST_NONE);
  EXPECT_EQ(Real("game_save", {S(folder + "/b.sav")}), 0);
  EXPECT_TRUE(std::filesystem::file_size(folder + "/b.sav") > 40u);
  std::filesystem::remove_all(folder);
}

// A save that cannot be written, on a full disk or in a read-only folder, reports its
// failure, and the previous save stays whole with no new file beside it.
TEST_F(GameStateTest, AFullDiskOrAReadOnlyFolderKeepsThePreviousSave) {
  namespace fs = std::filesystem;
  const std::string folder = (fs::temp_directory_path() / ("qv_game_save_disk_" + std::to_string(getpid()))).string();
  fs::remove_all(folder);
  fs::create_directories(folder + "/disk");
  // A file that cannot be opened gives an empty string, so comparing two results proves nothing
  // unless one is known to have content.
  const auto bytes = [](const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Directory order is unspecified, so the names are sorted first. Each is followed by a space,
  // which explains the trailing space in the expected text.
  const auto names = [] {
    std::set<std::string> sorted;
    for (const auto& e : fs::directory_iterator(".")) sorted.insert(e.path().filename().string());
    std::string all;
    for (const std::string& name : sorted) all += name + " ";
    return all;
  };
  const std::string disk = folder + "/disk";
  // The first callback prepares the mount and the second does the work, returning its findings as
  // text to be compared outside. The chdir follows the mount, so that relative names land on the
  // 64k file system.
  const std::optional<std::string> full = InOwnMounts(
      [&disk] { return mount("qv_full", disk.c_str(), "tmpfs", 0, "size=64k") == 0 && chdir(disk.c_str()) == 0; },
      [&] {
        std::string log = "first: [" + Call("game_save", {S("a.sav")}).error + "]\n";
        const std::string before = bytes("a.sav");
        {
          // Writes 1024 bytes at a time until the disk is full. The flush makes a failure show at
          // once instead of staying in the stream's buffer, and the inner scope closes the file
          // before the next save.
          std::ofstream filler("filler", std::ios::binary);
          const std::string block(1024, 'f');
          while (filler.write(block.data(), block.size()) && filler.flush()) {
          }
        }
        log += "full: [" + Call("game_save", {S("a.sav")}).error + "]\n";
        // The size check guards against two empty strings counting as a save kept whole.
        log += std::string("whole: ") + (before.size() > 40 && bytes("a.sav") == before ? "yes" : "no") + "\n";
        return log + "names: " + names();
      });
  // GTEST_SKIP returns from the test, so the folder has to be removed before it.
  if (!full) {
    fs::remove_all(folder);
    GTEST_SKIP() << "no small file system can be mounted here";
  }
  EXPECT_EQ(*full, "first: []\nfull: [Failed to save game to file a.sav]\nwhole: yes\nnames: a.sav filler ");

  const std::string ro = folder + "/ro";
  fs::create_directories(ro);
  // This save is made while the folder is still writable, to give the read-only case something to
  // preserve.
  ASSERT_EQ(Call("game_save", {S(ro + "/a.sav")}).error, "");
  const std::string before = bytes(ro + "/a.sav");
  const std::optional<std::string> read_only = InOwnMounts(
      [&ro] {
        // The folder is bound onto itself to become a mount of its own, then remounted read-only,
        // because the first bind call ignores the read-only flag. The chdir comes last so that the
        // working folder lies inside the new mount.
        return mount(ro.c_str(), ro.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
               mount(nullptr, ro.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0 &&
               chdir(ro.c_str()) == 0;
      },
      [&] {
        std::string log = "over: [" + Call("game_save", {S("a.sav")}).error + "]\n";
        log += "new: [" + Call("game_save", {S("b.sav")}).error + "]\n";
        log += std::string("whole: ") + (bytes("a.sav") == before ? "yes" : "no") + "\n";
        return log + "names: " + names();
      });
  // Cleaning up comes before the ASSERT, which would leave the test and the folder behind.
  fs::remove_all(folder);
  ASSERT_TRUE(read_only.has_value());
  EXPECT_EQ(*read_only,
            "over: [Failed to save game to file a.sav]\nnew: [Failed to save game to file b.sav]\nwhole: yes\n"
            "names: a.sav ");
}

// No time is measured here. A negative length taken as a huge unsigned wait would show as a test
// that hangs.
TEST_F(GameStateTest, SleepOfNothingReturnsAtOnce) {
  EXPECT_EQ(Real("sleep", {R(0)}), 0);
  EXPECT_EQ(Real("sleep", {R(-20)}), 0);
}

}  // namespace
}  // namespace qv::test
