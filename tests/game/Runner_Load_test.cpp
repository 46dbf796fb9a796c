#include "runner/game/Runner_Load.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/os/Signals.h"
#include "runner/model/Constant_Main.h"
#include "runner/model/Event_Main.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/model/Sprite_Main.h"
#include "runner/model/Trigger_Main.h"
#include "runner/script/Script_Main.h"

namespace qv {
namespace {

// Game data built record by record from the stored layout (header, settings block,
// library, scrambled body), independent of the packer.
struct GameBytes {
  std::vector<uint8_t> header_extra;   // bytes between magic/version and the body
  CStream body;
  int32_t version = 800;
  int32_t settings_version = 800;
  std::string library_name = "util.dll";
};

void WriteSettings(CStream& s, int32_t version) {
  s.WriteInteger(version);
  CStream block;
  for (int i = 0; i < 23; ++i) block.WriteInteger(i == 4 ? 100 : 0);
  block.WriteBoolean(false);  // ShowLoadingBar: no bar pictures follow
  block.WriteBoolean(false);  // no loading image
  for (int32_t v : {0, 255, 1, 1, 0, 0, 0}) block.WriteInteger(v);
  s.WriteCompressedStream(block.Bytes());
}

// The sixteen sections of a game without resources.
void WriteEmptySections(CStream& b, int32_t constants = 0, int32_t room_order = 1) {
  b.WriteInteger(700); b.WriteInteger(0);             // extension packages
  b.WriteInteger(800); b.WriteInteger(0);             // triggers
  b.WriteInteger(800); b.WriteInteger(constants);     // constants
  for (int32_t i = 0; i < constants; ++i) { b.WriteString("c" + std::to_string(i)); b.WriteString(std::to_string(i * 10)); }
  for (int i = 0; i < 4; ++i) { b.WriteInteger(800); b.WriteInteger(0); }  // sounds .. paths
  for (int i = 0; i < 4; ++i) { b.WriteInteger(800); b.WriteInteger(0); }  // scripts .. objects
  b.WriteInteger(800); b.WriteInteger(0);             // rooms
  b.WriteInteger(100123); b.WriteInteger(10000456);  // last instance id, last tile id
  b.WriteInteger(800); b.WriteInteger(0);             // included files
  b.WriteInteger(800);                                // game information
  CStream info;
  info.WriteInteger(0); info.WriteBoolean(false); info.WriteString("Info");
  for (int32_t v : {-1, -1, 300, 200}) info.WriteInteger(v);
  for (int i = 0; i < 4; ++i) info.WriteBoolean(true);
  info.WriteStream({'r', 't', 'f'});
  b.WriteCompressedStream(info.Bytes());
  b.WriteInteger(500); b.WriteInteger(1); b.WriteString("init();");  // library init code
  b.WriteInteger(700); b.WriteInteger(room_order);   // room order
  for (int32_t i = 0; i < room_order; ++i) b.WriteInteger(i);
}

CStream BodyPrefix() {
  CStream b;
  b.WriteInteger(2); b.WriteInteger(11); b.WriteInteger(22);  // K fillers
  b.WriteBoolean(true);                                       // reserved
  b.WriteInteger(4711);                                       // game id
  for (int i = 0; i < 16; ++i) b.WriteBytes("\x10", 1);       // GUID
  return b;
}

std::vector<uint8_t> Build(const CStream& body, int32_t version = 800, int32_t settings_version = 800,
                           const std::string& library_name = "util.dll") {
  CStream s;
  s.WriteInteger(1234321);
  s.WriteInteger(version);
  s.WriteBoolean(false);
  WriteSettings(s, settings_version);
  s.WriteString(library_name);
  s.WriteCompressedStream({'l', 'i', 'b'});
  std::array<uint8_t, 256> table;
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>((i * 91 + 7) & 255);
  s.WriteInteger(1); s.WriteInteger(0); s.WriteInteger(99);
  s.WriteBytes(table.data(), 256);
  std::vector<uint8_t> scrambled = body.Bytes();
  ScrambleGameBytes(scrambled.data(), static_cast<int64_t>(scrambled.size()), table);
  s.WriteStream(scrambled);
  return s.Bytes();
}

// A file of `offset` filler bytes followed by the data.
std::string WriteFixture(const std::vector<uint8_t>& data, size_t offset = 20000) {
  static int n = 0;
  const std::string path = ::testing::TempDir() + "/qv_game_" + std::to_string(getpid()) + "_" + std::to_string(n++);
  std::vector<uint8_t> file(offset, 0xCC);
  file.insert(file.end(), data.begin(), data.end());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return path;
}

// Loads the fixture as LoadAndRunGame does (exceptions become the corrupted-file
// message) and answers the lines written on standard error.
std::string LoadAndCapture(const std::vector<uint8_t>& data, bool& ok, size_t offset = 20000) {
  const std::string path = WriteFixture(data, offset);
  ::testing::internal::CaptureStderr();
  try {
    ok = LoadGameDataFromFile(path);
  } catch (...) {
    std::fprintf(stderr, "Failed to load the game data. File seems corrupted.\n");
    ok = false;
  }
  std::remove(path.c_str());
  return ::testing::internal::GetCapturedStderr();
}

TEST(GameData, EmptyGameLoadsEverySection) {
  CStream body = BodyPrefix();
  WriteEmptySections(body, 2);
  bool ok = false;
  const std::string err = LoadAndCapture(Build(body), ok);
  EXPECT_TRUE(ok) << err;
  EXPECT_EQ(err, "");
  EXPECT_EQ(GameState.GameId, 4711);
  EXPECT_EQ(GameState.GameGuid[15], 0x10);
  EXPECT_EQ(UserConstants.UserConstantCount, 2);
  EXPECT_EQ(UserConstants.UserConstantNames[1], "c1");
  EXPECT_EQ(UserConstants.UserConstantValues[1], "10");
  EXPECT_EQ(GameState.LastInstanceId, 100123);
  EXPECT_EQ(GameState.LastTileId, 10000456);
  ASSERT_EQ(EventState.LibraryInitCode.size(), 1u);
  EXPECT_EQ(EventState.LibraryInitCode[0], "init();");
  EXPECT_EQ(RoomList.RoomOrderCount, 1);
  EXPECT_EQ(SpriteCount(), 0);
}

// A stop signal ends the load before the next section and the preparation before its
// next step, silently, with the request left for the caller that ends the program.
TEST(GameData, AStopRequestEndsTheLoadSilently) {
  CStream body = BodyPrefix();
  WriteEmptySections(body, 5);
  platform::detail::StopRequestRaised.store(true);
  bool ok = true;
  const std::string err = LoadAndCapture(Build(body), ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(err, "");
  EXPECT_NE(UserConstants.UserConstantCount, 5);  // no section was read
  EXPECT_FALSE(PrepareGame());
  EXPECT_TRUE(platform::StopRequested());
  platform::AcknowledgeStopRequest();
  // Without the request the same game loads.
  const std::string again = LoadAndCapture(Build(body), ok);
  EXPECT_TRUE(ok) << again;
  EXPECT_EQ(UserConstants.UserConstantCount, 5);
}

TEST(GameData, DataAtAnyMultipleOfTheStepIsFound) {
  CStream body = BodyPrefix();
  WriteEmptySections(body);
  for (size_t offset : {size_t(0), size_t(10000), size_t(70000)}) {
    bool ok = false;
    const std::string err = LoadAndCapture(Build(body), ok, offset);
    EXPECT_TRUE(ok) << offset << err;
  }
}

TEST(GameData, SpriteSlotsKeepTheirNames) {
  CStream body = BodyPrefix();
  CStream sections;
  WriteEmptySections(sections);
  // Replace the empty sprite section (the 5th list, after packages, triggers,
  // constants and sounds) by one with an empty slot and a named one.
  std::vector<uint8_t> bytes = sections.Bytes();
  const size_t sprite_at = 8 + 8 + 8 + 8;
  CStream sprites;
  sprites.WriteInteger(800);
  sprites.WriteInteger(2);
  CStream empty_slot;
  empty_slot.WriteBoolean(false);
  sprites.WriteCompressedStream(empty_slot.Bytes());
  CStream named;
  named.WriteBoolean(true);
  named.WriteString("spr_ball");
  for (int32_t v : {800, 3, 4, 0, 0}) named.WriteInteger(v);  // origin (3, 4), no subimages
  sprites.WriteCompressedStream(named.Bytes());
  bytes.erase(bytes.begin() + sprite_at, bytes.begin() + sprite_at + 8);
  bytes.insert(bytes.begin() + sprite_at, sprites.Bytes().begin(), sprites.Bytes().end());
  body.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
  bool ok = false;
  const std::string err = LoadAndCapture(Build(body), ok);
  ASSERT_TRUE(ok) << err;
  EXPECT_EQ(SpriteCount(), 2);
  EXPECT_FALSE(SpriteExists(0));
  ASSERT_TRUE(SpriteExists(1));
  EXPECT_EQ(GetSpriteName(1), "spr_ball");
  EXPECT_EQ(GetSprite(1)->GetXOrigin(), 3);
}

// Every loader message with the smallest file that shows it.
TEST(GameData, DamagedFilesShowTheirMessages) {
  CStream good = BodyPrefix();
  WriteEmptySections(good);
  const std::vector<uint8_t> valid = Build(good);

  CStream bad_section = BodyPrefix();
  WriteEmptySections(bad_section, 0, /*room_order=*/0);  // an empty room order
  CStream huge_count = BodyPrefix();
  huge_count.WriteInteger(700); huge_count.WriteInteger(0);
  huge_count.WriteInteger(800); huge_count.WriteInteger(0x7FFFFFFF);  // triggers
  CStream cut_record = BodyPrefix();  // a trigger record that its block cuts short
  cut_record.WriteInteger(700); cut_record.WriteInteger(0);
  cut_record.WriteInteger(800); cut_record.WriteInteger(1);
  {
    CStream block;
    block.WriteBoolean(true);
    block.WriteInteger(800);
    block.WriteString("only a name");
    cut_record.WriteCompressedStream(block.Bytes());
  }
  std::vector<uint8_t> cut = valid;
  cut.resize(cut.size() - 40);
  std::vector<uint8_t> bad_zlib = valid;
  bad_zlib[12 + 4 + 4] ^= 0xFF;  // the settings block's zlib header

  struct Case { const char* what; std::vector<uint8_t> data; std::string message; };
  const Case cases[] = {
      {"no data", {1, 2, 3, 4, 5, 6, 7, 8}, std::string("Error: Not a valid game file.\n") + NO_GAME_HINT + "\n"},
      {"wrong version", Build(good, 810), "Error: Wrong version number.\n"},
      {"wrong settings version", Build(good, 800, 700), "Error: Error in resource data.\n"},
      {"empty room order", Build(bad_section), "Error: Error in resource data.\n"},
      {"library name with a folder", Build(good, 800, 800, "../evil.dll"), "Error: Error in resource data.\n"},
      {"count beyond the data", Build(huge_count), "Failed to load the game data. File seems corrupted.\n"},
      {"cut short", cut, "Failed to load the game data. File seems corrupted.\n"},
      {"record cut short inside its block", Build(cut_record), "Failed to load the game data. File seems corrupted.\n"},
      {"bad zlib data", bad_zlib, "Failed to load the game data. File seems corrupted.\n"},
  };
  for (const Case& c : cases) {
    bool ok = true;
    const std::string err = LoadAndCapture(c.data, ok);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(err, c.message) << c.what;
  }
}

TEST(GameData, CarriedLibraryNames) {
  for (const char* name : {"util.dll", "D3DX.dll", "a b.dll"}) EXPECT_TRUE(CarriedLibraryNameIsValid(name)) << name;
  for (const char* name : {"", ".", "..", "../x.dll", "a/b.dll", "a\\b.dll", "x..dll", "/abs.dll", "C:x.dll"})
    EXPECT_FALSE(CarriedLibraryNameIsValid(name)) << name;
}

// The scripts section (the 8th list) with one script: kept with its source; a record of
// another version stops the loading with the resource-data message.
TEST(GameData, ScriptsAreKeptAndADamagedRecordIsRefused) {
  for (int32_t record_version : {800, 799}) {
    CStream sections;
    WriteEmptySections(sections);
    std::vector<uint8_t> bytes = sections.Bytes();
    const size_t scripts_at = 8 + 8 + 8 + 4 * 8;
    CStream scripts;
    scripts.WriteInteger(800);
    scripts.WriteInteger(1);
    CStream slot;
    slot.WriteBoolean(true);
    slot.WriteString("scr_hello");
    slot.WriteInteger(record_version);
    slot.WriteString("return 1;");
    scripts.WriteCompressedStream(slot.Bytes());
    bytes.erase(bytes.begin() + scripts_at, bytes.begin() + scripts_at + 8);
    bytes.insert(bytes.begin() + scripts_at, scripts.Bytes().begin(), scripts.Bytes().end());
    CStream body = BodyPrefix();
    body.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
    bool ok = false;
    const std::string err = LoadAndCapture(Build(body), ok);
    if (record_version == 800) {
      ASSERT_TRUE(ok) << err;
      EXPECT_EQ(FindScriptByName("scr_hello"), 0);
      ASSERT_NE(GetScript(0), nullptr);
      EXPECT_EQ(GetScript(0)->Source(), "return 1;");
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(err, "Error: Error in resource data.\n");
      EXPECT_EQ(GetScriptCount(), 0);
    }
  }
  ClearScripts();
}

// The runner itself, with damaged data appended: its message on standard error and the
// exit code of a game that cannot start.
TEST(GameData, RunnerEndsCleanlyOnADamagedFile) {
  CStream good = BodyPrefix();
  WriteEmptySections(good);
  std::ifstream in(QV_BINARY_DIR "/qvrunner", std::ios::binary);
  ASSERT_TRUE(in) << "qvrunner not built";
  std::vector<uint8_t> runner((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  runner.resize((runner.size() + 9999) / 10000 * 10000, 0);
  const std::vector<uint8_t> data = Build(good, 799);
  runner.insert(runner.end(), data.begin(), data.end());
  const std::string path = WriteFixture(runner, 0);
  chmod(path.c_str(), 0755);
  const std::string err_path = path + ".err";
  const std::string command = "SDL_VIDEODRIVER=offscreen QV_ANSWERS= '" + path + "' 2>'" + err_path + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream err_in(err_path);
  std::string err((std::istreambuf_iterator<char>(err_in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(err, "Error: Wrong version number.\n");
  std::remove(path.c_str());
  std::remove(err_path.c_str());
}

}  // namespace
}  // namespace qv
