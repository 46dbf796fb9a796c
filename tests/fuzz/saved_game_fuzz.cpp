// Any bytes after a saved game's version and game id: reading must never crash; a file
// that is refused leaves the running game as it was, and one that is taken writes a
// saved game that reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/fuzz/Fuzz_Seams.h"
#include "runner/model/Instance_Class.h"
#include "runner/support/Option_Main.h"
#include "runner/model/Room_Main.h"
#include "runner/world/Run_Command.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Stream.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Variable_Main.h"

namespace {

std::vector<uint8_t> Snapshot() {
  qv::CStream s;
  qv::WriteSavedGame(s);
  return s.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qv;
  static const bool ready = [] {
    GameSettings.DisplayErrors = false;
    GameSettings.WriteErrorLog = false;
    GameSettings.AbortOnAllErrors = false;
    GameState.GameId = 321;
    for (int32_t i = 0; i < 3; ++i) AddRoom();
    return true;
  }();
  (void)ready;
  // A small running game to be kept or replaced.
  GameState.GameAborting = false;
  InitGlobalVariables();
  RoomWorld.RoomStates.clear();
  RoomWorld.RoomStates.resize(3);
  GameState.CurrentRoomIndex = 1;
  RoomWorld.CurrentRoom = std::make_unique<CRoom>();
  RoomWorld.CurrentRoom->AddInstance(0, 1, 2);
  GameState.Score = 5;
  const std::vector<uint8_t> before = Snapshot();

  CStream file;
  file.WriteInteger(SAVED_GAME_VERSION);
  file.WriteInteger(GameState.GameId);
  file.WriteBytes(data, static_cast<int64_t>(size));
  file.Seek(0);
  if (!ReadSavedGame(file, "fuzz.sav")) {
    if (Snapshot() != before) abort();
    return 0;
  }
  if (!RoomWorld.CurrentRoom) abort();
  const std::vector<uint8_t> taken = Snapshot();
  CStream again{std::vector<uint8_t>(taken)};
  if (!ReadSavedGame(again, "again.sav")) abort();
  if (Snapshot() != taken) abort();
  return 0;
}
