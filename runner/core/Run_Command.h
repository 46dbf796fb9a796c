// Engine commands run on behalf of the game: the room and game requests that the main
// loop acts on between steps, and the saved-game file.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

class CStream;

// ---- Room and game requests ----------------------------------------------------------
// None of these changes the room itself: they set RoomRequest, and the main loop acts
// on it after the running event phase. A later request overwrites an earlier one.

// RoomRequest := room and TransitionKind := transition; a room that does not exist is
// the fatal error "Unexisting room number: <room>" and leaves the request at -400.
void GotoRoom(int32_t room, int32_t transition);
// The room before or after the running room in the room order. In the first (last)
// room of the order this is the fatal error "Moving to previous room before the first
// room." ("Moving to next room after the last room."); a running room outside the order
// has no neighbour, so that ends in the fatal "Unexisting room number: -1".
void GotoPreviousRoom(int32_t transition);
void GotoNextRoom(int32_t transition);
// The running room again.
void RestartRoom(int32_t transition);
void EndGame();      // RoomRequest := -100
void RestartGame();  // RoomRequest := -200
// Asks the main loop to load the saved game of that name between steps (-300).
void RequestLoadGame(const std::string& name);

// ---- Saved games ---------------------------------------------------------------------
// The file: version 540, the game id, the running room's index, the transition kind,
// score, lives, health, the cursor sprite, the step counter, the automatic-draw flag,
// the global variables, every room state by room index (a presence flag, then the
// state), the last instance and tile ids. After them comes the table of the user
// variable names of the run that wrote it (a tag, a count and the names in id order),
// so that a later run, which may have numbered the names otherwise, gives every
// variable its own value; a file without the table keeps its ids as they stand.
constexpr int32_t SAVED_GAME_VERSION = 540;
constexpr int32_t SAVED_NAMES_TAG = 1540;

// The running room is CurrentRoom; its RoomStates entry is empty while it runs.
// The file is built in memory and written at once. In secure mode a name holding "\"
// or "/" is refused with the secure-mode message; a failed write reports
// "Failed to save game to file <name>". Neither is fatal.
void SaveGame(const std::string& name);
// The whole file content, as SaveGame writes it.
void WriteSavedGame(CStream& stream);

// Reads the file back and makes it the running game: the counters, the global
// variables, every room state (the running room among them), the last ids; then the
// window is fitted to the room. No room start, creation code or event runs. A missing
// file does nothing. The whole file is read and checked before anything of the running
// game changes, so a file that is refused leaves the game exactly as it was:
//   cannot be read, cut short, damaged, or without the running room's state:
//     "Failed to load game from file <name>"
//   another version (of the file or of a room state in it):
//     "Cannot load game saved with other version."
//   another game's id: "This is a save file for a different game!"
// all non-fatal. The main loop calls it for the request -300; F6 calls it at once.
void LoadGame(const std::string& name);
// The same from the file's bytes; false when refused (the message was reported).
bool ReadSavedGame(CStream& stream, const std::string& name);

}  // namespace qv
