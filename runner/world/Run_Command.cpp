/*
 * Carries out the game's commands on the running room: room changes, saved games, instance
 * searches, creation and motion, and screenshots. Room and game changes are only noted in
 * GameState as a request, while the other commands act at once on RoomWorld.CurrentRoom. A saved
 * game is written as one byte stream and read back into a separate record, which replaces the
 * running state only after the whole file has been accepted. Collision and distance queries go
 * through one walk over the live instances, and the motion routines build on those queries by
 * placing the instance at a spot, testing it and moving it back.
 */
#include "runner/world/Run_Command.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/image/BMPEncoder.h"
#include "platform/image/ImageBitmap.h"
#include "platform/image/Picture.h"
#include "platform/os/FileSystem.h"
#include "runner/support/BM32_Bitmap.h"
#include "runner/model/Event_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Object_Main.h"
#include "runner/support/Resource_Section.h"
#include "runner/model/Room_Class.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_Number.h"
#include "runner/support/Support_Secure.h"
#include "runner/support/Support_Stream.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/render/Room_Draw.h"
#include "runner/script/Code_Error.h"
#include "runner/script/Code_Value.h"
#include "runner/script/Code_Variable.h"
#include "runner/script/Variable_Main.h"

namespace qv {

// Notes the wish to change rooms; the running room itself is left alone here. The request is
// stored first and replaced with the fatal one when the room does not exist, so the room number
// never stays behind as the request in that case.
void GotoRoom(int32_t room, int32_t transition) {
  GameState.RoomRequest = room;
  GameState.TransitionKind = transition;
  if (!RoomExists(room)) {
    ShowRuntimeError("Unexisting room number: " + std::to_string(room), true);
    GameState.RoomRequest = ROOM_REQUEST_FATAL;
  }
}

void GotoPreviousRoom(int32_t transition) {
  if (GameState.CurrentRoomIndex == GetFirstRoom()) {
    ShowRuntimeError("Moving to previous room before the first room.", true);
    GameState.RoomRequest = ROOM_REQUEST_FATAL;
    // Leaving here keeps the fatal request, which GotoRoom would otherwise overwrite with a room
    // number.
    return;
  }
  GotoRoom(GetPreviousRoom(GameState.CurrentRoomIndex), transition);
}

void GotoNextRoom(int32_t transition) {
  if (GameState.CurrentRoomIndex == GetLastRoom()) {
    ShowRuntimeError("Moving to next room after the last room.", true);
    GameState.RoomRequest = ROOM_REQUEST_FATAL;
    // As in GotoPreviousRoom, going on would overwrite the fatal request.
    return;
  }
  GotoRoom(GetNextRoom(GameState.CurrentRoomIndex), transition);
}

void RestartRoom(int32_t transition) { GotoRoom(GameState.CurrentRoomIndex, transition); }

void EndGame() { GameState.RoomRequest = ROOM_REQUEST_END; }

void RestartGame() { GameState.RoomRequest = ROOM_REQUEST_RESTART; }

// The name is kept beside the request because no file is opened here; a second call before the
// load replaces the first name.
void RequestLoadGame(const std::string& name) {
  GameState.PendingLoadFile = name;
  GameState.RoomRequest = ROOM_REQUEST_LOAD;
}

namespace {

// The room whose state stands at index in the file: the running room at its own index,
// else the kept state.
const CRoom* SavedRoomAt(size_t index) {
  // The running room is looked for first because its entry among the kept states may be empty, as
  // it is after ReadSavedGame has moved the room out. An index past the list gives null, which
  // WriteSavedGame stores as an absent room.
  if (RoomWorld.CurrentRoom && static_cast<int64_t>(index) == GameState.CurrentRoomIndex) return &*RoomWorld.CurrentRoom;
  return index < RoomWorld.RoomStates.size() ? RoomWorld.RoomStates[index].get() : nullptr;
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
  // A null entry stands for a room the file holds no state for.
  std::vector<std::unique_ptr<CRoom>> rooms;
  int32_t last_instance_id = 0;
  int32_t last_tile_id = 0;
  // When this stays false, the variable ids in the file are used unchanged.
  bool has_names = false;
  std::vector<std::string> names;  // the writer's user variable names, by id - 100000
};

// Each refusal has its own message in ReadSavedGame; only Ok lets the record replace the running
// game.
enum class ReadOutcome { Ok, Damaged, OtherVersion, OtherGame };

// Smallest stored forms, for checking counts against what remains before allocating.
constexpr int64_t kRoomEntryMinBytes = 4;
constexpr int64_t kNameMinBytes = 4;

// Reads the fields in exactly the order WriteSavedGame puts them, so a change to one needs the
// same change in the other. Version and game id come first, so a file with another layout or from
// another game is refused before anything else is interpreted. Running out of data is reported by
// an exception that ReadSavedGame turns into Damaged.
ReadOutcome ReadSavedGameRecords(CStream& stream, RSavedGame& game) {
  if (stream.ReadInteger() != SAVED_GAME_VERSION) return ReadOutcome::OtherVersion;
  if (stream.ReadInteger() != GameState.GameId) return ReadOutcome::OtherGame;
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
    // The tag and the count take eight bytes, so both reads have their data. A remainder of 1 to 7
    // bytes skips this block and is refused by the check for leftovers below it.
    if (stream.ReadInteger() != SAVED_NAMES_TAG) return ReadOutcome::Damaged;
    const int32_t names = stream.ReadInteger();
    CheckStoredCount(stream, names, kNameMinBytes);
    game.names.reserve(static_cast<size_t>(names));
    for (int32_t k = 0; k < names; ++k) game.names.push_back(stream.ReadString());
    game.has_names = true;
  }
  // Bytes left over mean that the records did not line up with the file, even if every single read
  // succeeded.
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
  // The position in the table gives the writer's id: with the base at 100000, the name at position
  // 3 had 100003. If this run knows that name as 100007, the map gets 100003 to 100007. Names with
  // equal ids are left out, so an empty map means that nothing needs translating.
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

  // Every id is looked up once from its old value, so exchanged ids do not chain: with 100001 to
  // 100002 and 100002 to 100001 the two simply swap.
  void Apply(CVariableList& list) const {
    for (RVariable& v : list.variables) v.id = (*this)(v.id);
  }
  // The flags are indexed by variable id minus the base and are gathered in a fresh array, since
  // moving them in place could overwrite flags not yet read. For example, with {1, 0, 1} and
  // 100000 mapped to 100004, the first flag grows the new array to five entries and the third
  // stays at 2, giving {0, 0, 1, 0, 1}.
  void Apply(std::vector<uint8_t>& declared) const {
    std::vector<uint8_t> moved;
    for (size_t k = 0; k < declared.size(); ++k) {
      if (declared[k] == 0) continue;
      const int64_t at = static_cast<int64_t>((*this)(USER_VARIABLE_ID_BASE + static_cast<int32_t>(k))) -
                         USER_VARIABLE_ID_BASE;
      // A name whose id in this run lies below the base has no slot in this array, so its flag is
      // dropped.
      if (at < 0) continue;
      if (static_cast<size_t>(at) >= moved.size()) moved.resize(static_cast<size_t>(at) + 1, 0);
      moved[static_cast<size_t>(at)] = 1;
    }
    // The array keeps at least its stored length.
    if (moved.size() < declared.size()) moved.resize(declared.size(), 0);
    declared = std::move(moved);
  }
  // Deactivated instances stand in a list of their own and carry variables too, so both lists have
  // to be walked.
  void Apply(CRoom& room) const {
    for (int32_t i = 0; i < room.GetInstanceCount(); ++i) Apply(room.GetInstance(i)->variables);
    for (int32_t i = 0; i < room.GetDeactivatedCount(); ++i) Apply(room.GetDeactivatedInstance(i)->variables);
  }

 private:
  std::unordered_map<int32_t, int32_t> ids_;
};

}  // namespace

// Puts the whole game into the stream, ending with a checksum over all its bytes. The stream
// should be empty on entry, because anything already in it would be summed too and would stand
// before the version that the reader expects first.
void WriteSavedGame(CStream& stream) {
  stream.WriteInteger(SAVED_GAME_VERSION);
  stream.WriteInteger(GameState.GameId);
  stream.WriteInteger(GameState.CurrentRoomIndex);
  stream.WriteInteger(GameState.TransitionKind);
  stream.WriteInteger(GameState.Score);
  stream.WriteInteger(GameState.Lives);
  stream.WriteReal(GameState.Health);
  stream.WriteInteger(GameState.CursorSprite);
  stream.WriteInteger(GameState.StepCounter);
  stream.WriteBoolean(GameState.AutomaticDraw);
  SaveGlobalVariables(stream);
  size_t count = RoomWorld.RoomStates.size();
  // A room the room order names beyond the room list has no state to keep (and no
  // place in the file).
  if (RoomWorld.CurrentRoom && GameState.CurrentRoomIndex >= 0 && GameState.CurrentRoomIndex < GetRoomCount() &&
      static_cast<size_t>(GameState.CurrentRoomIndex) >= count) {
    // The list is stretched up to the running room. With three kept states and room 5 running, six
    // entries are written, of which 3 and 4 are marked absent.
    count = static_cast<size_t>(GameState.CurrentRoomIndex) + 1;
  }
  stream.WriteInteger(static_cast<int32_t>(count));
  for (size_t i = 0; i < count; ++i) {
    const CRoom* room = SavedRoomAt(i);
    stream.WriteBoolean(room != nullptr);
    if (room != nullptr) room->SaveState(stream);
  }
  stream.WriteInteger(GameState.LastInstanceId);
  stream.WriteInteger(GameState.LastTileId);
  const int32_t names = GetUserVariableCount();
  stream.WriteInteger(SAVED_NAMES_TAG);
  stream.WriteInteger(names);
  for (int32_t k = 0; k < names; ++k) stream.WriteString(GetUserVariableName(USER_VARIABLE_ID_BASE + k));
  stream.WriteInteger(SAVED_CHECKSUM_TAG);
  const std::vector<uint8_t>& bytes = stream.Bytes();
  // The sum is worked out before the write appends to the same buffer, so it covers everything up
  // to and including the tag but not itself. TakeSavedChecksum relies on that range.
  stream.WriteInteger(static_cast<int32_t>(Crc32(bytes.data(), bytes.size())));
}

// The state is gathered in memory first and handed to the file system in one call, so the target
// is not touched while the rooms are still being written out.
void SaveGame(const std::string& name) {
  if (SecureModeForbids(SecureRefusal::SaveGame, name)) {
    ShowRuntimeError(SecureModeMessage(SecureRefusal::SaveGame, name), false);
    return;
  }
  CStream stream;
  WriteSavedGame(stream);
  const std::vector<uint8_t>& bytes = stream.Bytes();
  if (!platform::ReplaceWholeFile(platform::TranslatePath(name), bytes.data(), bytes.size(), 0)) {
    ShowRuntimeError("Failed to save game to file " + name, false);
  }
}

namespace {

// Takes the checksum trailer off the file: false when it is there and the bytes before
// it do not match it. A file without it stays as it is.
bool TakeSavedChecksum(CStream& stream) {
  const std::vector<uint8_t>& bytes = stream.Bytes();
  constexpr size_t kTrailer = 8;
  // Too short to hold a trailer; whether the bytes make sense is left to ReadSavedGameRecords.
  if (bytes.size() < kTrailer) return true;
  // The last eight bytes are read through a stream of their own, so the reading position of the
  // main stream does not move when there is no trailer.
  CStream trailer(std::vector<uint8_t>(bytes.end() - kTrailer, bytes.end()));
  if (trailer.ReadInteger() != SAVED_CHECKSUM_TAG) return true;
  const uint32_t stored = static_cast<uint32_t>(trailer.ReadInteger());
  // Only the stored sum is left out, as the tag was summed too. In a file of 108 bytes, bytes 0 to
  // 103 are summed, the sum stands at 104 to 107, and 100 bytes remain for the records.
  if (Crc32(bytes.data(), bytes.size() - 4) != stored) return false;
  // The shortened copy is complete before the assignment replaces the buffer that bytes refers to.
  stream = CStream(std::vector<uint8_t>(bytes.begin(), bytes.end() - kTrailer));
  return true;
}

}  // namespace

// Works in two stages: everything is read into a local record, and only a record found whole is
// moved into GameState and RoomWorld. Every refusal returns before the second stage, so a bad file
// leaves the running game's state as it was.
bool ReadSavedGame(CStream& stream, const std::string& name) {
  RSavedGame game;
  // Damaged is the starting value, so a failed checksum, which skips the reading, ends up with the
  // right message.
  ReadOutcome outcome = ReadOutcome::Damaged;
  try {
    if (TakeSavedChecksum(stream)) outcome = ReadSavedGameRecords(stream, game);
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
    // The translation has to happen while the globals and rooms are still in the record, because
    // after the installation below their ids are taken as ids of this run.
    const CVariableIdMap ids(game.names);
    if (!ids.Empty()) {
      if (game.globals.present) {
        ids.Apply(game.globals.variables);
        ids.Apply(game.globals.declared);
      }
      for (const auto& room : game.rooms) {
        if (room) ids.Apply(*room);
      }
    }
  }
  GameState.CurrentRoomIndex = game.room_index;
  GameState.TransitionKind = game.transition_kind;
  GameState.Score = game.score;
  GameState.Lives = game.lives;
  GameState.Health = game.health;
  GameState.CursorSprite = game.cursor_sprite;
  GameState.StepCounter = game.step_counter;
  GameState.AutomaticDraw = game.automatic_draw;
  InstallGlobalVariables(std::move(game.globals));
  // The running room owns itself: its entry among the kept states stays empty.
  RoomWorld.CurrentRoom = std::move(game.rooms[static_cast<size_t>(game.room_index)]);
  // The running room must already have been moved out, since this hands over the whole list. With
  // room_index 2, entry 2 arrives here as null. The reader has already checked that the index lies
  // in the list and that its entry was filled.
  RoomWorld.RoomStates = std::move(game.rooms);
  GameState.LastInstanceId = game.last_instance_id;
  GameState.LastTileId = game.last_tile_id;
  // Done after the loaded room has taken its place, so that the window is fitted to that room and
  // not to the one before it.
  FitWindowToRoom();
  return true;
}

// A missing file is passed over silently, while one that exists but cannot be read gives a
// message. The result of ReadSavedGame is not needed, as it has already reported any refusal.
void LoadGame(const std::string& name) {
  const std::string path = platform::TranslatePath(name);
  if (!platform::FileExists(path)) return;
  CStream stream;
  if (!stream.LoadFromFile(path)) {
    ShowRuntimeError("Failed to load game from file " + name, false);
    return;
  }
  ReadSavedGame(stream, name);
}

}  // namespace qv

// ---- Instances and collisions --------------------------------------------------------

namespace qv {

namespace {

// Null when no room is running. The pointer holds only until CurrentRoom is replaced, so code that
// performs events asks again afterwards.
CRoom* RunningRoom() { return RoomWorld.CurrentRoom ? &*RoomWorld.CurrentRoom : nullptr; }

// The first live candidate of the designator, in its walk order, that test accepts.
template <class Test>
CInstance* FindFirst(int32_t designator, Test test) {
  // Single ids and DESIGNATOR_ALL walk the room's whole instance list, while any other value walks
  // the list kept for that object. A test that always returns false turns the search into a visit
  // of every match, which FindByDistance and CountInstances use.
  CRoom* room = RunningRoom();
  if (!room) return nullptr;
  if (designator == DESIGNATOR_ALL || designator >= FIRST_INSTANCE_ID) {
    for (int32_t i = 0; i < room->GetInstanceCount(); ++i) {
      CInstance* candidate = room->GetInstance(i);
      // DestroyInstance only marks an instance, so marked ones can still stand in the list and
      // must be passed over.
      if (!candidate || candidate->deleted) continue;
      if (designator != DESIGNATOR_ALL && candidate->id != designator) continue;
      if (test(candidate)) return candidate;
    }
    return nullptr;
  }
  for (int32_t j = 0; j < room->GetObjectInstanceCount(designator); ++j) {
    CInstance* candidate = room->GetObjectInstance(designator, j);
    if (candidate && !candidate->deleted && test(candidate)) return candidate;
  }
  return nullptr;
}

// Self stands at (x, y) while test runs, and goes back to where it was afterwards.
template <class Test>
auto WithSelfAt(CInstance& self, double x, double y, Test test) {
  const double oldX = self.x;
  const double oldY = self.y;
  self.SetPosition(x, y);
  // The answer is stored before the move back, because the test has to run while self stands at
  // the new place.
  auto result = test();
  self.SetPosition(oldX, oldY);
  return result;
}

// Whether some live active instance but self, solid ones only when solidOnly, meets
// self standing at (x, y).
bool PlaceTaken(CInstance& self, double x, double y, bool solidOnly) {
  return WithSelfAt(self, x, y, [&] {
    return FindFirst(DESIGNATOR_ALL, [&](CInstance* c) {
             return c != &self && (!solidOnly || c->solid) && c->CollidesWithInstance(self, true);
           }) != nullptr;
  });
}

// The instance whose squared distance to (x, y) wins against the best so far.
template <class Better>
CInstance* FindByDistance(int32_t designator, double x, double y, double start, Better better) {
  // An instance id gives null here without a search; only objects and DESIGNATOR_ALL are compared
  // by distance.
  if (designator >= FIRST_INSTANCE_ID) return nullptr;
  CInstance* found = nullptr;
  double best = start;
  // The test never accepts, so the walk reaches all candidates and its own result is ignored. Both
  // callers compare strictly, so of several equally distant instances the first in walk order
  // wins.
  FindFirst(designator, [&](CInstance* c) {
    const double d = (c->x - x) * (c->x - x) + (c->y - y) * (c->y - y);
    if (better(d, best)) {
      best = d;
      found = c;
    }
    return false;
  });
  return found;
}

// Applies act to every live active instance holding the point (precise), over the
// instances there when the walk began.
template <class Act>
void ForEachAtPosition(double x, double y, Act act) {
  CRoom* room = RunningRoom();
  if (!room) return;
  // The count is fixed before act runs, because ChangeInstance adds its replacement to the room.
  // Without this the replacement could be met later in the same walk and be changed again.
  const int32_t count = room->GetInstanceCount();
  for (int32_t i = 0; i < count; ++i) {
    // act may perform events, so the room is fetched anew for each index instead of trusting the
    // earlier pointer.
    room = RunningRoom();
    CInstance* instance = room ? room->GetInstance(i) : nullptr;
    if (!instance || instance->deleted) continue;
    if (instance->CollidesWithPoint(true, x, y)) act(instance);
  }
}

void ReportMissingChangeObject(int32_t object) {
  ShowRuntimeError("Asking to change into non-existing object: " + std::to_string(object), false);
}

}  // namespace

// With notSelf, the calling instance is skipped before its shape is tested; a null self then
// excludes nobody. The rectangle, ellipse and line searches follow the same rule.
CInstance* FindCollisionPoint(CInstance* self, int32_t designator, double x, double y, bool precise, bool notSelf) {
  return FindFirst(designator,
                   [&](CInstance* c) { return !(notSelf && c == self) && c->CollidesWithPoint(precise, x, y); });
}

CInstance* FindCollisionRectangle(CInstance* self, int32_t designator, double x1, double y1, double x2, double y2,
                                  bool precise, bool notSelf) {
  return FindFirst(designator, [&](CInstance* c) {
    return !(notSelf && c == self) && c->CollidesWithRectangle(precise, x1, y1, x2, y2);
  });
}

CInstance* FindCollisionEllipse(CInstance* self, int32_t designator, double x1, double y1, double x2, double y2,
                                bool precise, bool notSelf) {
  return FindFirst(designator, [&](CInstance* c) {
    return !(notSelf && c == self) && c->CollidesWithEllipse(precise, x1, y1, x2, y2);
  });
}

CInstance* FindCollisionLine(CInstance* self, int32_t designator, double x1, double y1, double x2, double y2,
                             bool precise, bool notSelf) {
  return FindFirst(designator, [&](CInstance* c) {
    return !(notSelf && c == self) && c->CollidesWithLine(precise, x1, y1, x2, y2);
  });
}

CInstance* FindNthInstance(int32_t designator, int32_t n) {
  // Starting at -1 makes n count from zero: the first live match raises the counter to 0, so n = 2
  // gives the third. A negative n or one past the last match gives null.
  int32_t counter = -1;
  return FindFirst(designator, [&](CInstance*) { return ++counter == n; });
}

int32_t CountInstances(int32_t designator) {
  int32_t count = 0;
  FindFirst(designator, [&](CInstance*) {
    ++count;
    return designator >= FIRST_INSTANCE_ID;  // an id names one instance at most
  });
  return count;
}

CInstance* FindInstanceAtPosition(int32_t designator, double x, double y) {
  return FindFirst(designator, [&](CInstance* c) { return c->CollidesWithPoint(true, x, y); });
}

bool IsPositionMeeting(int32_t designator, double x, double y) {
  return FindInstanceAtPosition(designator, x, y) != nullptr;
}

CInstance* FindNearestInstance(int32_t designator, double x, double y) {
  // The limit is a squared distance, so only instances nearer than 100000 units can be found, as
  // 100000 squared is 1e10.
  return FindByDistance(designator, x, y, 1e10, [](double d, double best) { return d < best; });
}

CInstance* FindFurthestInstance(int32_t designator, double x, double y) {
  // Squared distances are never negative, so starting at -1 lets even an instance exactly on the
  // point, at distance 0, be found.
  return FindByDistance(designator, x, y, -1.0, [](double d, double best) { return d > best; });
}

// Self is never its own answer, even when the designator covers it. Without a self nothing is met,
// so IsPlaceMeeting is then false.
CInstance* FindInstancePlace(CInstance* self, int32_t designator, double x, double y) {
  if (!self) return nullptr;
  return WithSelfAt(*self, x, y, [&] {
    return FindFirst(designator, [&](CInstance* c) { return c != self && c->CollidesWithInstance(*self, true); });
  });
}

bool IsPlaceMeeting(CInstance* self, int32_t designator, double x, double y) {
  return FindInstancePlace(self, designator, x, y) != nullptr;
}

// Every live instance counts as an obstacle here, solid or not. Without a self there is nothing to
// collide, and the answer is true.
bool IsPlaceEmpty(CInstance* self, double x, double y) { return !self || !PlaceTaken(*self, x, y, false); }

// Only solid instances block; whether self is solid plays no part.
bool IsPlaceFree(CInstance* self, double x, double y) { return !self || !PlaceTaken(*self, x, y, true); }

CInstance* CreateInstance(int32_t object, double x, double y) {
  if (!ObjectExists(object)) {
    ShowRuntimeError("Creating instance for non-existing object: " + std::to_string(object), false);
    return nullptr;
  }
  CRoom* room = RunningRoom();
  if (!room) return nullptr;
  CInstance* instance = room->AddInstance(object, x, y);
  PerformEvent(instance, instance, EVENT_CREATE, 0);
  return instance;
}

CInstance* CopyInstance(CInstance* self, bool performEvent) {
  CRoom* room = RunningRoom();
  if (!self || !room) return nullptr;
  CInstance* copy = room->AddInstance(self->object_index, self->x, self->y);
  // AddInstance has given the copy its own id, which is kept aside and put back after Assign so
  // that the copy does not go by the id of its source.
  const int32_t id = copy->id;
  copy->Assign(*self);
  copy->id = id;
  if (performEvent) PerformEvent(copy, copy, EVENT_CREATE, 0);
  return copy;
}

// The event runs while the instance is still unmarked, so searches made from within it can still
// find the instance. Nothing is freed here, which lets walks in progress go on using their
// pointers.
void DestroyInstance(CInstance* instance) {
  if (!instance) return;
  PerformEvent(instance, instance, EVENT_DESTROY, 0);
  instance->deleted = true;
}

void ChangeInstance(CInstance* instance, int32_t object, bool performEvents) {
  if (!ObjectExists(object)) {
    ReportMissingChangeObject(object);
    return;
  }
  CRoom* room = RunningRoom();
  if (!instance || !room) return;
  if (performEvents) PerformEvent(instance, instance, EVENT_DESTROY, 0);
  // The destroy event may have replaced or ended the running room, so the earlier pointer is not
  // used further.
  room = RunningRoom();
  if (!room) return;
  CInstance* changed = room->AddInstance(object, instance->x, instance->y);
  changed->Assign(*instance);
  // Set after Assign, which would otherwise bring back the old object. Unlike in CopyInstance, no
  // fresh id is restored, since this instance takes the place of the old one.
  changed->SetObjectIndex(object);
  // The old instance is marked before the create event, so searches made in that event do not meet
  // both.
  instance->deleted = true;
  if (performEvents) PerformEvent(changed, changed, EVENT_CREATE, 0);
}

void DestroyInstancesAtPosition(double x, double y) { ForEachAtPosition(x, y, DestroyInstance); }

// The object is checked once up front, so a missing one is reported a single time rather than for
// each instance at the point, and also when none is there.
void ChangeInstancesAtPosition(int32_t object, bool performEvents, double x, double y) {
  if (!ObjectExists(object)) {
    ReportMissingChangeObject(object);
    return;
  }
  ForEachAtPosition(x, y, [&](CInstance* instance) { ChangeInstance(instance, object, performEvents); });
}

void SetInstanceSprite(CInstance* instance, int32_t sprite) {
  const CInstanceResources* resources = InstanceResources();
  // The sprite is checked before the instance, so a missing sprite is reported even when there is
  // no instance to set.
  if (!resources || !resources->GetSprite(sprite)) {
    ShowRuntimeError("Setting instance to non-existing sprite: " + std::to_string(sprite), false);
    return;
  }
  if (instance) instance->SetSpriteIndex(sprite);
}

// ---- Motion of one instance

void MoveSnap(CInstance* self, double hsnap, double vsnap) {
  if (!self) return;
  self->SetPosition(SnapToGrid(self->x, hsnap), SnapToGrid(self->y, vsnap));
}

// Rounds to the nearest multiple of snap: 37 with a snap of 16 is 2.3125 cells and gives 32, while
// 45 is 2.8125 cells and gives 48. A snap of 0 or less leaves the value as it is, which also
// avoids dividing by zero.
double SnapToGrid(double v, double snap) {
  return snap > 0.0 ? snap * static_cast<double>(RoundToInt64(v / snap)) : v;
}

// The tolerance absorbs rounding errors from fractional movement: 32.0005 counts as on a grid of
// 16. A snap of 0 or less means no grid, and every value is on it.
bool OnGrid(double v, double snap) {
  constexpr double TOLERANCE = 0.001;
  return snap <= 0.0 || std::fabs(v - SnapToGrid(v, snap)) < TOLERANCE;
}

void MoveWrap(CInstance* self, bool horizontal, bool vertical) {
  CRoom* room = RunningRoom();
  if (!self || !room) return;
  // Without a sprite the size stays 0, and the instance wraps by the room size alone.
  double w = 0.0, h = 0.0;
  const CInstanceResources* resources = InstanceResources();
  if (const CInstanceSprite* sprite = resources ? resources->GetSprite(self->sprite_index) : nullptr) {
    w = sprite->Width() * self->image_xscale;
    h = sprite->Height() * self->image_yscale;
  }
  const double width = room->room_width;
  const double height = room->room_height;
  // An instance wraps only while moving outwards, which keeps it from being sent straight back. In
  // a room 640 wide with a sprite 32 wide, x = -5 moving left becomes 667, and x = 645 moving
  // right becomes -27.
  if (horizontal) {
    if (self->hspeed < 0.0 && self->x < 0.0) self->SetPosition(width + self->x + w, self->y);
    else if (self->hspeed > 0.0 && self->x >= width) self->SetPosition(self->x - width - w, self->y);
  }
  // The x written back here is the already wrapped one, so leaving through a corner wraps both
  // axes in one call.
  if (vertical) {
    if (self->vspeed < 0.0 && self->y < 0.0) self->SetPosition(self->x, height + self->y + h);
    else if (self->vspeed > 0.0 && self->y >= height) self->SetPosition(self->x, self->y - height - h);
  }
}

void MoveTowardsPoint(CInstance* self, double x, double y, double speed) {
  if (!self) return;
  // The offset to the goal first serves as the speed vector, just to set the direction; SetSpeed
  // must come last to give it the right length. From (0, 0) to (30, 40) at speed 5 the vector (30,
  // 40) becomes (3, 4).
  self->SetHSpeed(x - self->x);
  self->SetVSpeed(y - self->y);
  self->SetSpeed(speed);
}

bool IsPlaceFreeOrEmpty(CInstance* self, bool all, double x, double y) {
  return all ? IsPlaceEmpty(self, x, y) : IsPlaceFree(self, x, y);
}

namespace {

constexpr int32_t MOVE_STEPS_UNLIMITED = 1000;

int32_t MoveSteps(double maxdist) { return maxdist <= 0.0 ? MOVE_STEPS_UNLIMITED : RoundToInt(maxdist); }

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

// Advances in steps of one unit and tests each place before entering it, so the instance ends on
// the last free place before the obstacle. If the fifth step would be blocked, it has moved four
// units.
void MoveContact(CInstance* self, bool all, double direction, double maxdist) {
  if (!self) return;
  const int32_t n = MoveSteps(maxdist);
  const double dx = std::cos(Radians(direction));
  // Directions turn upwards while y grows downwards, hence the minus.
  const double dy = -std::sin(Radians(direction));
  // An instance that already stands in an obstacle stays put; MoveOutside is the one that deals
  // with that case.
  if (!IsPlaceFreeOrEmpty(self, all, self->x, self->y) || n < 1) return;
  for (int32_t i = 0; i < n; ++i) {
    if (!IsPlaceFreeOrEmpty(self, all, self->x + dx, self->y + dy)) return;
    self->SetPosition(self->x + dx, self->y + dy);
  }
}

// The reverse of MoveContact: it starts only from a blocked place, moves first and tests
// afterwards, stopping at the first free place. If none turns up within the allowed steps, the
// instance stays where the last step took it.
void MoveOutside(CInstance* self, bool all, double direction, double maxdist) {
  if (!self) return;
  const int32_t n = MoveSteps(maxdist);
  const double dx = std::cos(Radians(direction));
  const double dy = -std::sin(Radians(direction));
  if (IsPlaceFreeOrEmpty(self, all, self->x, self->y) || n < 1) return;
  for (int32_t i = 0; i < n; ++i) {
    self->SetPosition(self->x + dx, self->y + dy);
    if (IsPlaceFreeOrEmpty(self, all, self->x, self->y)) return;
  }
}

void MoveBounce(CInstance* self, bool precise, bool all) {
  if (!self) return;
  auto free = [&](double x, double y) { return IsPlaceFreeOrEmpty(self, all, x, y); };
  bool blocked = false;
  if (!free(self->x, self->y)) {
    // Already inside an obstacle, so the bounce is reckoned from the previous place and counts as
    // blocked whatever the tests below find.
    self->SetPosition(self->xprevious, self->yprevious);
    blocked = true;
  }
  // Taken after the possible step back, so that the directions fan out from the place where the
  // instance now stands.
  const double x0 = self->x;
  const double y0 = self->y;
  if (precise) {
    // 35 turns of 10 degrees reach 350, so neither search comes round to the starting direction
    // again.
    constexpr int32_t TRIES = 35;
    constexpr double TURN = 10.0;
    // The direction is rounded to a multiple of 10, and the speed is the length of each trial
    // move.
    const double d0 = TURN * RoundToInt(self->direction / TURN);
    const double sp = self->speed;
    auto freeTowards = [&](double a) { return free(x0 + std::cos(Radians(a)) * sp, y0 - std::sin(Radians(a)) * sp); };
    double a1 = d0;
    for (int32_t i = 0; i < TRIES; ++i) {
      a1 -= TURN;
      if (freeTowards(a1)) break;
      blocked = true;
    }
    double a2 = d0;
    for (int32_t i = 0; i < TRIES; ++i) {
      a2 += TURN;
      if (freeTowards(a2)) break;
      blocked = true;
    }
    // The first free directions on either side outline the surface, and the result mirrors the
    // direction about it. Flying at 40 degrees into a ceiling, the searches stop at 0 and 180, and
    // 0 + 180 + 180 - 40 gives 320, which is 40 degrees downwards. If the start and both first
    // tries were free, the direction stays.
    if (blocked) self->SetDirection(a1 + a2 + 180.0 - d0);
    return;
  }
  // All three trial moves are made before any speed changes, since the setters alter the very
  // values that the tests read.
  const bool hb = !free(self->x + self->hspeed, self->y);
  const bool vb = !free(self->x, self->y + self->vspeed);
  const bool db = !free(self->x + self->hspeed, self->y + self->vspeed);
  // Both parts turn round when each is blocked alone, and also when only the combined move is, as
  // on hitting a corner exactly. Otherwise just the blocked part is reversed: with a wall on the
  // right, hspeed 4 becomes -4 and vspeed is kept.
  if ((hb && vb) || (!hb && !vb && db)) {
    self->SetHSpeed(-self->hspeed);
    self->SetVSpeed(-self->vspeed);
  } else if (hb) {
    self->SetHSpeed(-self->hspeed);
  } else if (vb) {
    self->SetVSpeed(-self->vspeed);
  }
}

// ---- Screenshots

namespace {

bool ScreenNameGiven(const std::string& name) {
  if (!name.empty()) return true;
  ShowRuntimeError("Trying to save screen to empty image file name.", false);
  return false;
}

// Does nothing when the capture gave no picture. The ending of the name picks the format: PNG when
// it says so, BMP for everything else.
void SaveScreenImage(const std::unique_ptr<platform::ImageBitmap>& picture, const std::string& name) {
  if (!picture) return;
  const std::string path = platform::TranslatePath(name);
  try {
    if (platform::FormatFromName(name) == platform::PictureFormat::PNG) {
      std::unique_ptr<TBitmap32> image = TBitmap32::CreateFromBitmap(picture.get());
      if (uint32_t* pixels = image->Pixels()) {
        const size_t count = static_cast<size_t>(image->GetWidth()) * static_cast<size_t>(image->GetHeight());
        // Sets the alpha byte to full and leaves the colour alone, so 0x00336699 becomes
        // 0xFF336699. Otherwise pixels captured with zero alpha would be transparent in the PNG.
        for (size_t i = 0; i < count; ++i) pixels[i] |= 0xFF000000u;
      }
      image->SaveToFile(path);
    } else {
      platform::WriteBMPFile(*picture, path);
    }
  } catch (const std::exception&) {
    // nothing written; the game is not told
  }
}

}  // namespace

void SaveScreenshot(const std::string& name) {
  // The name is checked first, so an empty one is reported without capturing the screen.
  if (ScreenNameGiven(name)) SaveScreenImage(CaptureScreen(), name);
}

void SaveScreenshotPart(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (ScreenNameGiven(name)) SaveScreenImage(CaptureScreenPart(x, y, width, height), name);
}

}  // namespace qv
