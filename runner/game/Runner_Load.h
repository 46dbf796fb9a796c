// Finding the game data inside the runner's executable, reading it, preparing the game
// and cleaning up at the end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runner/support/Support_Stream.h"

namespace qv {

// The game data is found at a multiple of this many bytes from GameDataStartOffset.
constexpr int64_t GameDataStep = 10000;
constexpr int64_t GameDataStartOffset = 0;
constexpr int32_t GameDataMagic = 1234321;
constexpr int32_t GameDataVersion = 800;

// The file whose appended data is read: the runner's own executable.
std::string GameFilePath();

// LoadGameData, PrepareGame, the debugger window kept or freed, RunGame. An exception
// while loading shows "Failed to load the game data. File seems corrupted.", one after
// it "Unexpected error occured when running the game."; both give false. A stop signal
// (platform::StopRequested) is looked at before each section of the data and each step
// of the preparation: the load then ends there, silently, with false and the request
// still standing, so that the caller ends the program in order.
bool LoadAndRunGame();

// Locates and reads the game data of the runner's own file.
bool LoadGameData();
// The same for a given file (tests and tools). Exceptions pass through.
bool LoadGameDataFromFile(const std::string& path);
// The walk over a file already in memory, from the start offset in steps. The body is
// unscrambled in the file's own buffer, which it takes over: the file is left empty. A
// file without game data shows "Error: Not a valid game file." and then writes
// NO_GAME_HINT on standard error.
bool LocateGameData(CStream& file);
constexpr const char* NO_GAME_HINT =
    "A game is a copy of this runner with the game's data appended: qvpack packs one from a game's "
    "source folder (qvpack SOURCE_FOLDER RUNNER GAME; qvpack --help).";
bool ReadGameDataHeader(CStream& stream);
bool ReadGameDataBody(CStream& stream);

bool PrepareGame();
bool PrepareGraphics();
void ApplyProcessPriority();
void CleanUpRunner();

// The carried utility library is only written out under its carried name, never
// loaded. False for a name that is not a plain file name (damaged data).
bool CarriedLibraryNameIsValid(const std::string& name);

}  // namespace qv
