#include "runner/world/Run_Command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "runner/builtins/Function_File.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Variable.h"
#include "runner/script/Variable_Main.h"
#include "tests/builtins/BuiltinCall.h"
#include "tests/common/FakeSprite.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Makes a new room the running room at index, whether the room states own the running
// room or it owns itself.
[[maybe_unused]] void PutRunningRoom(CRoom*& current, std::unique_ptr<CRoom> room, int32_t index) {
  if (RoomWorld.RoomStates.size() <= static_cast<size_t>(index)) RoomWorld.RoomStates.resize(static_cast<size_t>(index) + 1);
  RoomWorld.RoomStates[static_cast<size_t>(index)] = std::move(room);
  current = RoomWorld.RoomStates[static_cast<size_t>(index)].get();
}
[[maybe_unused]] void PutRunningRoom(std::unique_ptr<CRoom>& current, std::unique_ptr<CRoom> room, int32_t) {
  current = std::move(room);
}
void PutRunningRoom(int32_t index) {
  GameState.CurrentRoomIndex = index;
  PutRunningRoom(RoomWorld.CurrentRoom, std::make_unique<CRoom>(), index);
}

// A game of rooms 0..3 (order 0, 1, 2, 3), running room 1 with two active instances and
// one deactivated, a kept state of room 3, global variables and the counters set.
class SavedGameTest : public BuiltinTest {
 protected:
  void SetUp() override {
    BuiltinTest::SetUp();
    folder_ = fs::temp_directory_path() / ("qv_saved_game_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    ClearRooms();
    for (int32_t i = 0; i < 4; ++i) {
      RoomList.Rooms.push_back(std::make_unique<CRoom>());
      RoomList.RoomNames.push_back("room" + std::to_string(i));
    }
    RoomList.RoomCount = 4;
    RoomList.RoomOrder = {0, 1, 2, 3};
    RoomList.RoomOrderCount = 4;
    GameState.GameId = 4242;
    alpha_ = InternVariableName("saved_alpha");
    beta_ = InternVariableName("saved_beta");
    InitGlobalVariables();
    SetGlobalVariable(alpha_, 0, RValue::Real(11));
    SetGlobalVariable(beta_, 3, RValue::String("third"));
    DeclareGlobalVariable(beta_);
    GameState.LastInstanceId = 100000;
    GameState.LastTileId = 10000000;
    RoomWorld.RoomStates.clear();
    RoomWorld.RoomStates.resize(4);
    PutRunningRoom(1);
    RoomWorld.CurrentRoom->room_caption = "running";
    RoomWorld.CurrentRoom->room_width = 800;
    CInstance* a = RoomWorld.CurrentRoom->AddInstance(0, 10, 20);
    a->variables.SetValue(alpha_, 0, RValue::Real(1.5));
    a->variables.SetValue(beta_, 32001, RValue::String("deep"));
    CInstance* b = RoomWorld.CurrentRoom->AddInstance(0, 30, 40);
    b->hspeed = -2;
    CInstance* c = RoomWorld.CurrentRoom->AddInstance(0, 50, 60);
    c->deactivated = true;
    RoomWorld.CurrentRoom->ApplyInstanceActivation();
    RTile tile;
    tile.depth = 5;
    RoomWorld.CurrentRoom->AddTile(tile);
    RoomWorld.RoomStates[3] = std::make_unique<CRoom>();
    RoomWorld.RoomStates[3]->room_persistent = true;
    RoomWorld.RoomStates[3]->AddInstance(0, 7, 8)->variables.SetValue(beta_, 0, RValue::Real(-4));
    GameState.TransitionKind = 3;
    GameState.Score = 120;
    GameState.Lives = 2;
    GameState.Health = 55.25;
    GameState.CursorSprite = -1;
    GameState.StepCounter = 999;
    GameState.AutomaticDraw = false;
  }
  void TearDown() override {
    RoomWorld.CurrentRoom = nullptr;
    RoomWorld.RoomStates.clear();
    ClearRooms();
    RoomList.RoomOrder.clear();
    RoomList.RoomOrderCount = 0;
    InitGlobalVariables();
    GameState.GameId = 0;
    GameState.AutomaticDraw = true;
    SecureMode = false;
    fs::remove_all(folder_);
    BuiltinTest::TearDown();
  }

  // Everything a saved game holds of the running game, as bytes.
  static std::vector<uint8_t> Snapshot() {
    CStream s;
    WriteSavedGame(s);
    return s.Bytes();
  }

  // The file as written without its checksum trailer, which loads as before.
  static std::vector<uint8_t> Plain(std::vector<uint8_t> bytes) {
    bytes.resize(bytes.size() - 8);
    return bytes;
  }

  // Loads the bytes; returns the message reported (empty for none).
  static std::string Load(const std::vector<uint8_t>& bytes) {
    CStream s{std::vector<uint8_t>(bytes)};
    ErrorChannel.ErrorOccurred = false;
    ErrorChannel.ErrorLast.clear();
    ReadSavedGame(s, "x.sav");
    if (!ErrorChannel.ErrorOccurred) return "";
    const size_t at = ErrorChannel.ErrorLast.rfind("\r\n\r\n");
    return at == std::string::npos ? ErrorChannel.ErrorLast : ErrorChannel.ErrorLast.substr(at + 4);
  }

  // Changes every part of the game that a load must restore.
  void Disturb() {
    GameState.Score = 1;
    GameState.Lives = 9;
    GameState.Health = 1;
    GameState.StepCounter = 0;
    GameState.TransitionKind = 0;
    GameState.AutomaticDraw = true;
    InitGlobalVariables();
    SetGlobalVariable(alpha_, 0, RValue::Real(-1));
    RoomWorld.RoomStates.clear();
    PutRunningRoom(0);
    RoomWorld.CurrentRoom->AddInstance(0, 1, 1);
    GameState.LastInstanceId = 123456;
    GameState.LastTileId = 1;
  }

  fs::path folder_;
  int32_t alpha_ = 0;
  int32_t beta_ = 0;
};

TEST_F(SavedGameTest, TheFileBeginsWithTheFixedRecords) {
  CStream s{Snapshot()};
  EXPECT_EQ(s.ReadInteger(), 540);
  EXPECT_EQ(s.ReadInteger(), 4242);
  EXPECT_EQ(s.ReadInteger(), 1);    // room
  EXPECT_EQ(s.ReadInteger(), 3);    // transition kind
  EXPECT_EQ(s.ReadInteger(), 120);  // score
  EXPECT_EQ(s.ReadInteger(), 2);
  EXPECT_EQ(s.ReadReal(), 55.25);
  EXPECT_EQ(s.ReadInteger(), -1);
  EXPECT_EQ(s.ReadInteger(), 999);
  EXPECT_FALSE(s.ReadBoolean());
  EXPECT_EQ(s.ReadInteger(), 700);  // the global record follows
}

TEST_F(SavedGameTest, SavedAndLoadedTheGameIsAsItWas) {
  const std::vector<uint8_t> saved = Snapshot();
  Disturb();
  ASSERT_NE(Snapshot(), saved);
  EXPECT_EQ(Load(saved), "");
  EXPECT_EQ(Snapshot(), saved);
  EXPECT_EQ(GameState.CurrentRoomIndex, 1);
  ASSERT_TRUE(RoomWorld.CurrentRoom);
  EXPECT_EQ(RoomWorld.CurrentRoom->room_caption, "running");
  ASSERT_EQ(RoomWorld.CurrentRoom->GetInstanceCount(), 2);
  EXPECT_EQ(RoomWorld.CurrentRoom->GetInstance(0)->id, 100001);
  EXPECT_EQ(RoomWorld.CurrentRoom->GetInstance(1)->hspeed, -2);
  EXPECT_EQ(RoomWorld.CurrentRoom->GetDeactivatedCount(), 1);
  EXPECT_EQ(RoomWorld.CurrentRoom->GetTileCount(), 1);
  // The kept state of room 3 is back.
  ASSERT_EQ(RoomWorld.RoomStates.size(), 4u);
  ASSERT_NE(RoomWorld.RoomStates[3], nullptr);
  EXPECT_TRUE(RoomWorld.RoomStates[3]->room_persistent);
  RValue v;
  EXPECT_TRUE(GetGlobalVariable(alpha_, 0, v));
  EXPECT_EQ(v.real, 11);
  EXPECT_TRUE(IsGlobalVariable(beta_));
  EXPECT_EQ(GameState.LastInstanceId, 100000 + 4);
  EXPECT_EQ(GameState.Score, 120);
  EXPECT_FALSE(GameState.AutomaticDraw);
}

// The writer's names decide which variable a stored id is: here the file says that the
// id this run gives saved_alpha was saved_beta in the run that wrote it.
TEST_F(SavedGameTest, VariablesFollowTheirNamesNotTheWritersIds) {
  std::vector<uint8_t> saved = Plain(Snapshot());
  // Cut the name table off and put one of the writer's order in its place.
  CStream tail;
  tail.WriteInteger(SAVED_NAMES_TAG);
  const int32_t count = GetUserVariableCount();
  tail.WriteInteger(count);
  for (int32_t k = 0; k < count; ++k) tail.WriteString(GetUserVariableName(USER_VARIABLE_ID_BASE + k));
  ASSERT_GE(saved.size(), tail.Bytes().size());
  saved.resize(saved.size() - tail.Bytes().size());
  CStream names;
  names.WriteInteger(SAVED_NAMES_TAG);
  names.WriteInteger(count);
  for (int32_t k = 0; k < count; ++k) {
    std::string name = GetUserVariableName(USER_VARIABLE_ID_BASE + k);
    if (name == "saved_alpha") name = "saved_beta";
    else if (name == "saved_beta") name = "saved_alpha";
    names.WriteString(name);
  }
  saved.insert(saved.end(), names.Bytes().begin(), names.Bytes().end());
  Disturb();
  EXPECT_EQ(Load(saved), "");
  RValue v;
  ASSERT_TRUE(GetGlobalVariable(beta_, 0, v));  // was stored under alpha's id
  EXPECT_EQ(v.real, 11);
  ASSERT_TRUE(GetGlobalVariable(alpha_, 3, v));
  EXPECT_EQ(v.str, "third");
  EXPECT_TRUE(IsGlobalVariable(alpha_));
  EXPECT_FALSE(IsGlobalVariable(beta_));
  ASSERT_TRUE(RoomWorld.CurrentRoom->GetInstance(0)->variables.GetValue(beta_, 0, v));
  EXPECT_EQ(v.real, 1.5);
  ASSERT_TRUE(RoomWorld.CurrentRoom->GetInstance(0)->variables.GetValue(alpha_, 32001, v));
  EXPECT_EQ(v.str, "deep");
  ASSERT_TRUE(RoomWorld.RoomStates[3]->GetInstance(0)->variables.GetValue(alpha_, 0, v));
  EXPECT_EQ(v.real, -4);
}

TEST_F(SavedGameTest, AFileWithoutTheNameTableKeepsItsIds) {
  std::vector<uint8_t> saved = Plain(Snapshot());
  const int32_t count = GetUserVariableCount();
  size_t table = 8;
  for (int32_t k = 0; k < count; ++k) table += 4 + GetUserVariableName(USER_VARIABLE_ID_BASE + k).size();
  saved.resize(saved.size() - table);
  Disturb();
  EXPECT_EQ(Load(saved), "");
  RValue v;
  ASSERT_TRUE(GetGlobalVariable(alpha_, 0, v));
  EXPECT_EQ(v.real, 11);
}

// Every refused file leaves the whole game as it was, the running room included. The
// files here are of the form without the checksum trailer, whose records are checked
// one by one.
TEST_F(SavedGameTest, RefusedFilesChangeNothing) {
  const std::vector<uint8_t> good = Snapshot();
  const std::vector<uint8_t> plain = Plain(good);
  auto with_int = [&](size_t at, int32_t value) {
    std::vector<uint8_t> bytes = plain;
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    return bytes;
  };
  // The offset of the room-state count: the fixed records, then the global record.
  CStream globals;
  SaveGlobalVariables(globals);
  const size_t rooms_at = 4 * 9 + 8 + static_cast<size_t>(globals.Size());
  std::vector<uint8_t> trailing = plain;
  trailing.push_back(0);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string message;
  } cases[] = {
      {"other version", with_int(0, 539), "Cannot load game saved with other version."},
      {"other game", with_int(4, 4243), "This is a save file for a different game!"},
      {"room outside the file", with_int(8, 7), "Failed to load game from file x.sav"},
      {"room without state", with_int(8, 0), "Failed to load game from file x.sav"},
      {"negative room", with_int(8, -1), "Failed to load game from file x.sav"},
      {"room count beyond the file", with_int(rooms_at, 1 << 28), "Failed to load game from file x.sav"},
      {"negative room count", with_int(rooms_at, -3), "Failed to load game from file x.sav"},
      {"room state of another version", with_int(rooms_at + 12, 541), "Cannot load game saved with other version."},
      {"global record of another kind", with_int(4 * 9 + 8 + 4, 441), "Failed to load game from file x.sav"},
      {"a byte too many", trailing, "Failed to load game from file x.sav"},
      {"empty", {}, "Failed to load game from file x.sav"},
  };
  const CRoom* running = &*RoomWorld.CurrentRoom;
  for (const Case& c : cases) {
    EXPECT_EQ(Load(c.bytes), c.message) << c.what;
    EXPECT_EQ(Snapshot(), good) << c.what;
    EXPECT_EQ(&*RoomWorld.CurrentRoom, running) << c.what;
  }
  // Cut short anywhere: every size through the fixed records and from the room states
  // on, and a stride through the long run of declared-global flags before them. Only
  // the cut that drops exactly the name table leaves a whole file of the plain form.
  size_t names_table = 8;
  for (int32_t k = 0; k < GetUserVariableCount(); ++k) {
    names_table += 4 + GetUserVariableName(USER_VARIABLE_ID_BASE + k).size();
  }
  for (size_t size = 0; size < plain.size(); size += (size > 80 && size + 200 < rooms_at) ? 97 : 1) {
    if (size == plain.size() - names_table) continue;
    const std::vector<uint8_t> cut(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(size));
    const std::string message = Load(cut);
    if (size < 8) {
      EXPECT_NE(message, "") << size;
    } else {
      EXPECT_EQ(message, "Failed to load game from file x.sav") << size;
    }
    // Nothing is committed before the whole file has been read, so the running room
    // and a counter tell a changed game at once; the whole state is compared now and
    // then (it is 40 kB of flags, too slow to compare at every size).
    ASSERT_EQ(&*RoomWorld.CurrentRoom, running) << "cut to " << size;
    ASSERT_EQ(GameState.Score, 120) << "cut to " << size;
    if (size % 16 == 0) {
      ASSERT_EQ(Snapshot(), good) << "cut to " << size;
    }
  }
  EXPECT_EQ(Snapshot(), good);
  EXPECT_EQ(&*RoomWorld.CurrentRoom, running);
}

// The trailer holds the CRC-32 of everything before it; a file whose bytes no longer
// match is refused before anything is read from it, whatever was changed.
TEST_F(SavedGameTest, DamagedFilesWithTheTrailerAreRefused) {
  const std::vector<uint8_t> good = Snapshot();
  CStream trailer{std::vector<uint8_t>(good.end() - 8, good.end())};
  EXPECT_EQ(trailer.ReadInteger(), SAVED_CHECKSUM_TAG);
  EXPECT_EQ(static_cast<uint32_t>(trailer.ReadInteger()), Crc32(good.data(), good.size() - 4));
  const CRoom* running = &*RoomWorld.CurrentRoom;
  // Offsets through the fixed records, the score, a stride through the body, the names
  // at the end and the trailer's CRC; each changed by one bit that the records would
  // read as a plausible value (a score of 121, another variable name).
  for (size_t at = 0; at < good.size(); at += (at > 64 && at + 300 < good.size()) ? 211 : 1) {
    if (at >= good.size() - 8 && at < good.size() - 4) continue;  // the tag: the plain form, checked above
    std::vector<uint8_t> bytes = good;
    bytes[at] ^= 0x01;
    EXPECT_EQ(Load(bytes), "Failed to load game from file x.sav") << at;
    ASSERT_EQ(&*RoomWorld.CurrentRoom, running) << at;
    ASSERT_EQ(GameState.Score, 120) << at;
  }
  EXPECT_EQ(Snapshot(), good);
  // Cut short by the trailer or by less is refused as well.
  for (size_t cut = 1; cut < 8; ++cut) {
    EXPECT_EQ(Load(std::vector<uint8_t>(good.begin(), good.end() - static_cast<std::ptrdiff_t>(cut))),
              "Failed to load game from file x.sav")
        << cut;
  }
  EXPECT_EQ(Snapshot(), good);
}

TEST_F(SavedGameTest, FilesOnDisk) {
  const std::string name = (folder_ / "game.sav").string();
  const std::vector<uint8_t> good = Snapshot();
  // A missing file: nothing happens and nothing is reported.
  Disturb();
  const std::vector<uint8_t> disturbed = Snapshot();
  ErrorChannel.ErrorOccurred = false;
  LoadGame((folder_ / "missing.sav").string());
  EXPECT_FALSE(ErrorChannel.ErrorOccurred);
  EXPECT_EQ(Snapshot(), disturbed);
  // Loading is not refused in secure mode, whatever the name holds.
  CStream file{std::vector<uint8_t>(good)};
  ASSERT_TRUE(file.SaveToFile(name));
  SecureMode = true;
  LoadGame(name);
  EXPECT_FALSE(ErrorChannel.ErrorOccurred);
  EXPECT_EQ(Snapshot(), good);
  // In secure mode only bare names are saved.
  SecureMode = true;
  SaveGame(name);
  EXPECT_TRUE(ErrorChannel.ErrorLast.find("In secure mode you cannot save game to file " + name) != std::string::npos);
  SecureMode = false;
  fs::remove(name);
  SaveGame(name);
  CStream back;
  ASSERT_TRUE(back.LoadFromFile(name));
  EXPECT_EQ(back.Bytes(), good);
  // Saving over the file replaces it and leaves nothing beside it.
  SaveGame(name);
  for (const auto& entry : fs::directory_iterator(folder_)) {
    EXPECT_NE(entry.path().filename().string().rfind("game.sav.", 0), 0u) << entry.path();
  }
  // A folder where the file should be cannot be read.
  const std::string folder_name = (folder_ / "adir").string();
  fs::create_directories(folder_name);
  ErrorChannel.ErrorOccurred = false;
  LoadGame(folder_name);
  EXPECT_FALSE(ErrorChannel.ErrorOccurred);  // not a file: taken as missing
}

// Sprite 0: 32 x 16 pixels whose mask never meets anything: only its size counts.
struct SizedResources : qvtest::FakeSprites {
  SizedResources() { sprites.emplace(0, qvtest::FakeSprite(32, 16, false)); }
};

// The wrap of the wrap action: by the room's size plus the scaled sprite, only when the
// instance moves towards the edge it passed.
TEST(MoveWrap, GoesRoundByTheRoomAndTheSprite) {
  SizedResources resources;
  CInstanceResources* installed = InstanceResources();
  SetInstanceResources(&resources);
  PutRunningRoom(0);
  RoomWorld.CurrentRoom->room_width = 640;
  RoomWorld.CurrentRoom->room_height = 480;
  CInstance* i = RoomWorld.CurrentRoom->AddInstance(-1, -3, 100);
  i->SetSpriteIndex(0);
  struct Case {
    double x, y, hspeed, vspeed, xscale;
    bool horizontal, vertical;
    double wantX, wantY;
  };
  const Case cases[] = {
      {-3, 100, -2, 0, 1, true, true, 669, 100},     // left out of the room: 640 - 3 + 32
      {-3, 100, 2, 0, 1, true, true, -3, 100},       // moving back in: stays
      {-3, 100, 0, 0, 1, true, true, -3, 100},       // standing still: never wrapped
      {650, 100, 3, 0, 2, true, false, -54, 100},    // right: 650 - 640 - 64
      {640, 100, 3, 0, 1, false, true, 640, 100},    // horizontal not asked for
      {10, 481, 0, 1, 1, true, true, 10, -15},       // down: 481 - 480 - 16
      {10, -1, 0, -1, 1, true, true, 10, 495},       // up: 480 - 1 + 16
  };
  for (const Case& c : cases) {
    i->SetImageXScale(c.xscale);
    i->SetPosition(c.x, c.y);
    i->SetHSpeed(c.hspeed);
    i->SetVSpeed(c.vspeed);
    MoveWrap(i, c.horizontal, c.vertical);
    EXPECT_DOUBLE_EQ(i->x, c.wantX) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(i->y, c.wantY) << c.x << "," << c.y;
  }
  i->SetSpriteIndex(-1);
  i->SetPosition(-3, 100);
  i->SetHSpeed(-1);
  i->SetVSpeed(0);
  MoveWrap(i, true, false);
  EXPECT_DOUBLE_EQ(i->x, 637);  // without a sprite only by the room's width
  SetInstanceResources(installed);
}

}  // namespace
}  // namespace qv::test
