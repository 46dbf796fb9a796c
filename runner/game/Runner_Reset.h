// The runner's state back to what the program starts with, record by record: the one
// place that knows every subsystem's record (docs/ARCHITECTURE.md lists them).
//
// What it leaves: the installed seams, the built-in registries, the temp folder, the
// secure mode and the windows of the platform. A game restart does not come here: the
// data structures, open files, particle types and the rest of what a game made survive
// its restart, which resets its own state in StartGame.
#pragma once

namespace qv {

// Every resource list, the room world, the instance and event lists, the game state,
// input, sound, multiplayer, the data structures, files, particles, transitions, text
// and drawing settings, the debugger's and the other runner windows, as at program
// start. Used by the tests' fixture (tests/common/RunnerFixture.h) before and after
// each case.
void ResetRunner();

}  // namespace qv
