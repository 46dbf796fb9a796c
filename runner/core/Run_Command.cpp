/*
 * Turns game commands into values of RoomRequest and writes and reads the saved-game file. Saving
 * gathers the global state, the global variables and the room states into a memory stream, which
 * then goes to disk in one piece. Loading runs the other way in two phases: ReadSavedGameRecords
 * fills a local RSavedGame, and ReadSavedGame replaces the running state only once that is
 * complete. In between, CVariableIdMap renumbers the stored user variable ids to those of this
 * run. The writer and the reader must keep the same field order.
 */
#include "runner/core/Run_Command.h"

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/os/FileSystem.h"
#include "runner/builtins/Function_File.h"
#include "runner/core/Instance_Class.h"
#include "runner/core/Resource_Section.h"
#include "runner/core/Room_Main.h"
#include "runner/core/Run_Global.h"
#include "runner/core/Support_Stream.h"
#include "runner/render/Room_Draw.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Main.h"
#include "runner/script/Code_Variable.h"
#include "runner/script/Variable_Main.h"

namespace qv {

void GotoRoom(int32_t room, int32_t transition) {
  RoomRequest = room;
  TransitionKind = transition;
  // The check comes after the request is stored, so for a missing room only RoomRequest is
  // replaced by the fatal value; TransitionKind keeps the new transition.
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
  // RoomRequest only says that a load is wanted, so the file name waits here. Whether the file
  // exists is not checked until LoadGame.
  PendingLoadFile = name;
  RoomRequest = ROOM_REQUEST_LOAD;
}

namespace {

// The room whose state stands at index in the file: the running room at its own index,
// else the kept state.
const CRoom* SavedRoomAt(size_t index) {
  // The running room is tested first because its own RoomStates entry is empty while it runs. &*
  // gives a plain pointer whether CurrentRoom is a raw or an owning pointer.
  if (CurrentRoom && static_cast<int64_t>(index) == CurrentRoomIndex) return &*CurrentRoom;
  return index < RoomStates.size() ? RoomStates[index].get() : nullptr;
}

// The running room becomes the state at index: the entry itself where the room states
// own the running room, the entry taken out of them where the running room owns itself.
[[maybe_unused]] void TakeRunningRoom(CRoom*& current, std::vector<std::unique_ptr<CRoom>>& states, size_t index) {
  current = states[index].get();
}
// The declared type of CurrentRoom selects the overload, so one of the two has no caller;
// maybe_unused silences the warning for it.
[[maybe_unused]] void TakeRunningRoom(std::unique_ptr<CRoom>& current, std::vector<std::unique_ptr<CRoom>>& states,
                                      size_t index) {
  current = std::move(states[index]);
}

// Everything a saved game holds, read aside from the running game.
struct RSavedGame {
  int32_t room_index = 0;
  int32_t transition_kind = 0;
  int32_t score = 0;
  int32_t lives = 0;
  double health = 0;
  int32_t cursor_sprite = -1;
  int32_t step_counter = 0;
  bool automatic_draw = true;
  RGlobalScope globals;
  std::vector<std::unique_ptr<CRoom>> rooms;
  int32_t last_instance_id = 0;
  int32_t last_tile_id = 0;
  bool has_names = false;
  std::vector<std::string> names;  // the writer's user variable names, by id - 100000
};

// ReadSavedGame turns each value except Ok into its own message.
enum class ReadOutcome { Ok, Damaged, OtherVersion, OtherGame };

// Smallest stored forms, for checking counts against what remains before allocating.
constexpr int64_t kRoomEntryMinBytes = 4;
constexpr int64_t kNameMinBytes = 4;

// Fills only game, in the order WriteSavedGame writes. A short stream or an impossible count
// leaves by exception, which ReadSavedGame catches.
ReadOutcome ReadSavedGameRecords(CStream& stream, RSavedGame& game) {
  if (stream.ReadInteger() != SAVED_GAME_VERSION) return ReadOutcome::OtherVersion;
  if (stream.ReadInteger() != GameId) return ReadOutcome::OtherGame;
  game.room_index = stream.ReadInteger();
  game.transition_kind = stream.ReadInteger();
  game.score = stream.ReadInteger();
  game.lives = stream.ReadInteger();
  game.health = stream.ReadReal();
  game.cursor_sprite = stream.ReadInteger();
  game.step_counter = stream.ReadInteger();
  game.automatic_draw = stream.ReadBoolean();
  if (!ReadGlobalVariables(stream, game.globals)) return ReadOutcome::Damaged;
  const int32_t count = stream.ReadInteger();
  CheckStoredCount(stream, count, kRoomEntryMinBytes);
  game.rooms.resize(static_cast<size_t>(count));
  for (auto& entry : game.rooms) {
    // An absent room keeps its null entry, so positions in rooms stay equal to room indexes.
    if (!stream.ReadBoolean()) continue;
    entry = std::make_unique<CRoom>();
    // The rest of the file follows the state, so one of another version cannot be
    // read past: the file is refused rather than loaded with a cleared room.
    if (!entry->LoadState(stream)) return ReadOutcome::OtherVersion;
  }
  game.last_instance_id = stream.ReadInteger();
  game.last_tile_id = stream.ReadInteger();
  // The name table is absent from files written without it.
  if (stream.Remaining() >= 8) {
    if (stream.ReadInteger() != SAVED_NAMES_TAG) return ReadOutcome::Damaged;
    const int32_t names = stream.ReadInteger();
    CheckStoredCount(stream, names, kNameMinBytes);
    game.names.reserve(static_cast<size_t>(names));
    for (int32_t k = 0; k < names; ++k) game.names.push_back(stream.ReadString());
    game.has_names = true;
  }
  // One to seven leftover bytes are too few for a tag and a count: they skip the name table above
  // and are refused here.
  if (stream.Remaining() != 0) return ReadOutcome::Damaged;
  // The running room's own state must be there (a file SaveGame wrote always has it).
  if (game.room_index < 0 || game.room_index >= count || !game.rooms[static_cast<size_t>(game.room_index)]) {
    return ReadOutcome::Damaged;
  }
  return ReadOutcome::Ok;
}

// The ids of this run for the writer's user variable ids; ids the table does not name
// (and built-in variables' ids) stay as they are.
class CVariableIdMap {
 public:
  // The position of a name gives its old id: names[2] had 100002. If this run numbers that name
  // 100007, the pair 100002 to 100007 is kept; equal ids are not stored, so an empty map means
  // nothing needs renumbering.
  explicit CVariableIdMap(const std::vector<std::string>& names) {
    for (size_t k = 0; k < names.size(); ++k) {
      const int32_t old_id = USER_VARIABLE_ID_BASE + static_cast<int32_t>(k);
      const int32_t new_id = InternVariableName(names[k]);
      if (new_id != old_id) ids_[old_id] = new_id;
    }
  }
  int32_t operator()(int32_t id) const {
    const auto found = ids_.find(id);
    return found == ids_.end() ? id : found->second;
  }
  bool Empty() const { return ids_.empty(); }

  void Apply(CVariableList& list) const {
    // Each id is looked up once from its stored value, so two variables that trade ids, such as
    // 100000 and 100001, come out right.
    for (RVariable& v : list.variables) v.id = (*this)(v.id);
  }
  void Apply(std::vector<uint8_t>& declared) const {
    // Built in a fresh array, since moving flags in place could overwrite some not yet read. With
    // declared {1, 0, 1} and 100000 mapped to 100004, the result is {0, 0, 1, 0, 1}.
    std::vector<uint8_t> moved;
    for (size_t k = 0; k < declared.size(); ++k) {
      if (declared[k] == 0) continue;
      const int64_t at = static_cast<int64_t>((*this)(USER_VARIABLE_ID_BASE + static_cast<int32_t>(k))) -
                         USER_VARIABLE_ID_BASE;
      // A name whose id in this run lies below the user range has no place in this array, so its
      // flag is dropped.
      if (at < 0) continue;
      if (static_cast<size_t>(at) >= moved.size()) moved.resize(static_cast<size_t>(at) + 1, 0);
      moved[static_cast<size_t>(at)] = 1;
    }
    // The array keeps at least its stored length.
    if (moved.size() < declared.size()) moved.resize(declared.size(), 0);
    declared = std::move(moved);
  }
  void Apply(CRoom& room) const {
    // Deactivated instances are held in a separate list and need the same renumbering.
    for (int32_t i = 0; i < room.GetInstanceCount(); ++i) Apply(room.GetInstance(i)->variables);
    for (int32_t i = 0; i < room.GetDeactivatedCount(); ++i) Apply(room.GetDeactivatedInstance(i)->variables);
  }

 private:
  std::unordered_map<int32_t, int32_t> ids_;
};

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
  // The running room may lie beyond the kept states. With 3 states and room 5 running, count
  // becomes 6: entries 3 and 4 are written as absent and entry 5 as the running room.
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
  // Names go out without their ids, so they must be written in id order from the base up;
  // CVariableIdMap rebuilds each id from the position.
  for (int32_t k = 0; k < names; ++k) stream.WriteString(GetUserVariableName(USER_VARIABLE_ID_BASE + k));
}

void SaveGame(const std::string& name) {
  // The name is judged as the game gave it, before TranslatePath, and a refusal returns before any
  // file is written.
  if (SecureModeRefuses(SecureRefusal::SaveGame, name)) return;
  CStream stream;
  WriteSavedGame(stream);
  const std::vector<uint8_t>& bytes = stream.Bytes();
  if (!platform::WriteWholeFile(platform::TranslatePath(name), bytes.data(), bytes.size(), false)) {
    ShowRuntimeError("Failed to save game to file " + name, false);
  }
}

bool ReadSavedGame(CStream& stream, const std::string& name) {
  RSavedGame game;
  ReadOutcome outcome = ReadOutcome::Damaged;
  // Only these two exception types count as damage, and CheckStoredCount's refusals are among
  // them; any other passes on to the caller.
  try {
    outcome = ReadSavedGameRecords(stream, game);
  } catch (const EStreamReadError&) {
    outcome = ReadOutcome::Damaged;
  } catch (const EDecompressionError&) {
    outcome = ReadOutcome::Damaged;
  }
  switch (outcome) {
    case ReadOutcome::Ok: break;
    case ReadOutcome::Damaged: ShowRuntimeError("Failed to load game from file " + name, false); return false;
    case ReadOutcome::OtherVersion: ShowRuntimeError("Cannot load game saved with other version.", false); return false;
    case ReadOutcome::OtherGame: ShowRuntimeError("This is a save file for a different game!", false); return false;
  }

  // The file is whole: from here on nothing can fail.
  if (game.has_names) {
    // Made only after the file was accepted, so a refused file interns none of its names in this
    // run.
    const CVariableIdMap ids(game.names);
    if (!ids.Empty()) {
      if (game.globals.present) {
        ids.Apply(game.globals.variables);
        ids.Apply(game.globals.declared);
      }
      // This must run before TakeRunningRoom, while the room about to become current is still
      // among game.rooms and so gets renumbered with the others.
      for (const auto& room : game.rooms) {
        if (room) ids.Apply(*room);
      }
    }
  }
  CurrentRoomIndex = game.room_index;
  TransitionKind = game.transition_kind;
  Score = game.score;
  Lives = game.lives;
  Health = game.health;
  CursorSprite = game.cursor_sprite;
  StepCounter = game.step_counter;
  AutomaticDraw = game.automatic_draw;
  InstallGlobalVariables(std::move(game.globals));
  // Must precede the move into RoomStates, which takes the entries out of game.rooms. Moving the
  // vector does not move the rooms themselves, so a raw CurrentRoom stays valid.
  TakeRunningRoom(CurrentRoom, game.rooms, static_cast<size_t>(game.room_index));
  RoomStates = std::move(game.rooms);
  LastInstanceId = game.last_instance_id;
  LastTileId = game.last_tile_id;
  // Runs once CurrentRoom is the loaded room, so the window is not fitted to the one just
  // replaced.
  FitWindowToRoom();
  return true;
}

void LoadGame(const std::string& name) {
  const std::string path = platform::TranslatePath(name);
  if (!platform::FileExists(path)) return;
  CStream stream;
  if (!stream.LoadFromFile(path)) {
    ShowRuntimeError("Failed to load game from file " + name, false);
    return;
  }
  // The result can be ignored because ReadSavedGame has already reported a refusal.
  ReadSavedGame(stream, name);
}

}  // namespace qv
