#include "runner/core/Run_Command.h"

#include "platform/os/FileSystem.h"
#include "runner/builtins/Function_File.h"
#include "runner/core/Room_Main.h"
#include "runner/core/Run_Global.h"
#include "runner/core/Support_Stream.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Main.h"
#include "runner/script/Code_Variable.h"
#include "runner/script/Variable_Main.h"

namespace qv {

void GotoRoom(int32_t room, int32_t transition) {
  RoomRequest = room;
  TransitionKind = transition;
  if (!RoomExists(room)) {
    ShowRuntimeError("Unexisting room number: " + std::to_string(room), true);
    RoomRequest = ROOM_REQUEST_FATAL;
  }
}

void GotoPreviousRoom(int32_t transition) {
  if (CurrentRoomIndex == GetFirstRoom()) {
    ShowRuntimeError("Moving to previous room before the first room.", true);
    RoomRequest = ROOM_REQUEST_FATAL;
    return;
  }
  GotoRoom(GetPreviousRoom(CurrentRoomIndex), transition);
}

void GotoNextRoom(int32_t transition) {
  if (CurrentRoomIndex == GetLastRoom()) {
    ShowRuntimeError("Moving to next room after the last room.", true);
    RoomRequest = ROOM_REQUEST_FATAL;
    return;
  }
  GotoRoom(GetNextRoom(CurrentRoomIndex), transition);
}

void RestartRoom(int32_t transition) { GotoRoom(CurrentRoomIndex, transition); }

void EndGame() { RoomRequest = ROOM_REQUEST_END; }

void RestartGame() { RoomRequest = ROOM_REQUEST_RESTART; }

void RequestLoadGame(const std::string& name) {
  PendingLoadFile = name;
  RoomRequest = ROOM_REQUEST_LOAD;
}

namespace {

// The room whose state stands at index in the file: the running room at its own index,
// else the kept state.
const CRoom* SavedRoomAt(size_t index) {
  if (CurrentRoom && static_cast<int64_t>(index) == CurrentRoomIndex) return CurrentRoom.get();
  return index < RoomStates.size() ? RoomStates[index].get() : nullptr;
}

}  // namespace

void WriteSavedGame(CStream& stream) {
  stream.WriteInteger(SAVED_GAME_VERSION);
  stream.WriteInteger(GameId);
  stream.WriteInteger(CurrentRoomIndex);
  stream.WriteInteger(TransitionKind);
  stream.WriteInteger(Score);
  stream.WriteInteger(Lives);
  stream.WriteReal(Health);
  stream.WriteInteger(CursorSprite);
  stream.WriteInteger(StepCounter);
  stream.WriteBoolean(AutomaticDraw);
  SaveGlobalVariables(stream);
  size_t count = RoomStates.size();
  if (CurrentRoom && CurrentRoomIndex >= 0 && static_cast<size_t>(CurrentRoomIndex) >= count) {
    count = static_cast<size_t>(CurrentRoomIndex) + 1;
  }
  stream.WriteInteger(static_cast<int32_t>(count));
  for (size_t i = 0; i < count; ++i) {
    const CRoom* room = SavedRoomAt(i);
    stream.WriteBoolean(room != nullptr);
    if (room != nullptr) room->SaveState(stream);
  }
  stream.WriteInteger(LastInstanceId);
  stream.WriteInteger(LastTileId);
  const int32_t names = GetUserVariableCount();
  stream.WriteInteger(SAVED_NAMES_TAG);
  stream.WriteInteger(names);
  for (int32_t k = 0; k < names; ++k) stream.WriteString(GetUserVariableName(USER_VARIABLE_ID_BASE + k));
}

void SaveGame(const std::string& name) {
  if (SecureModeRefuses(SecureRefusal::SaveGame, name)) return;
  CStream stream;
  WriteSavedGame(stream);
  const std::vector<uint8_t>& bytes = stream.Bytes();
  if (!platform::WriteWholeFile(platform::TranslatePath(name), bytes.data(), bytes.size(), false)) {
    ShowRuntimeError("Failed to save game to file " + name, false);
  }
}

}  // namespace qv
