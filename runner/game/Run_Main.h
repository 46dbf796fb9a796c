// Running a loaded game: starting and finishing it, entering and leaving rooms (with
// persistent instances, creation codes and the room and game events), the main loop that
// paces the steps at the room's speed and counts frames, the fixed order of the phases
// of one step, the special keys, and the debugger's run, pause, step and stop.
//
// Room requests (RoomRequest, Run_Global.h) are acted on between steps: -1 none, a room
// index, -100 end, -200 restart, -300 load PendingLoadFile, -400 stop after a fatal
// error. A fatal stop is never replaced by another request: SetRoomRequest keeps it, and
// a fatal report (GameAborting) counts as -400 wherever a request is acted on.
//
// The running room (CurrentRoom) owns its state while it runs; its RoomStates entry is
// empty meanwhile. The room end keeps a persistent room in that entry and frees any
// other, and leaves no running room behind, so finishing or restarting never reaches a
// room that was freed.
//
// Everything runs on the GUI thread; window messages are let run between steps only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class CInstance;

// Starts the game when none runs, then runs the main loop until the game ends or the
// debugger pauses it; a game that ended is finished here. Called again by the
// debugger's run command after a pause (no new game then).
void RunGame();
// The debugger's stop: a paused game is finished at once; a running loop ends after its
// current step and RunGame finishes the game.
void StopGame();
// The debugger's pause: the loop returns after its current pass.
void PauseGame();
// The debugger's single step, only while running and paused.
void StepGame();

// New game: object event lists, global variables, counters, random seed, library
// initialization code, cursor, empty room states, then the first room of the order.
// A fatal error before the room (or a first room that does not exist, as in a game
// without rooms) enters no room and leaves an end request (-400 or -100).
void StartGame();
// The room end with the game end event (when a room runs), then every room state freed.
void FinishGame();
// Enters room index: a new copy of its definition unless a kept state exists, the
// carried persistent instances, creation codes and create events (new rooms only), the
// game start event (first room of the game), the room's creation code, the room start
// event, and the first frame drawn.
void StartRoom(int32_t index, bool first);
// Whether room index has an entry in RoomStates: a slot of the room list (a room or an
// empty slot); an index a room order names beyond the list is played without one.
bool KeepsRoomState(int32_t index);
// Leaves the running room: destroyed instances freed, room end (and game end) events,
// persistent instances carried, the state kept only for a persistent room. Afterwards
// no room runs (CurrentRoom is none).
void EndRoom(bool gameEnds);
// EndRoom(false) then StartRoom(index, false), unless the room end stopped the game.
void SwitchRoom(int32_t index);
// Request -300: loads PendingLoadFile.
void LoadPendingGame();

// Gives the debugger the main loop's run, pause, step, stop and restart. Done once at
// program start (InstallSeams); the debugger offers each only while a game runs.
void InstallDebuggerCommands();

// Sets a room request unless a fatal stop is already pending, which always wins.
void SetRoomRequest(int32_t request);
// Acts on RoomRequest (see the table above). False when the game is to stop (-100 and
// -400 clear GameRunning).
bool ActOnRoomRequest();

// The program was asked to end: a stop signal (SIGTERM, SIGINT, SIGHUP; acknowledged
// here, so that the code that runs while the game ends is not cut short) or the window
// system's quit. The main loop then ends the game as an end request does, with its room
// end and game end events.
bool StopAsked();

// The main loop. A pass that raises an exception is dropped and the loop goes on; when
// memory ran out that is reported as an error (not fatal, without a place) with this
// message.
constexpr const char* OUT_OF_MEMORY = "Out of memory.";
void RunMainLoop();
void RunSingleStep();
void PerformStep();

// The wait after a step in microseconds: 1000000 div speed minus the time the step
// took, clamped to 0..1000000; 0 when the frame wait is turned off (QV_NO_FRAME_WAIT).
// speed must be at least 1.
int64_t ComputeFrameWait(int32_t speed, int64_t elapsed);

// The special keys, tested on the last key pressed; at most one acts per step, and the
// one that acts first sets keyboard_lastkey to 0.
void HandleSpecialKeys();
// Whether key is a special key whose setting is on (F1 112, Esc 27, F4 115, F5 116,
// F6 117, F9 120), and its action.
bool SpecialKeyActs(int32_t key);
void PerformSpecialKey(int32_t key);
// "screenshot" + N + ".png" in the working folder for the smallest N from 100 upward
// whose file does not exist yet.
std::string NextScreenshotFileName();
// The file the F5 and F6 keys save to and load from: "_save" + GameId + ".sav".
std::string QuickSaveFileName();

}  // namespace qv
