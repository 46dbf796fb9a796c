// The main form and the program's start-up sequence.
#pragma once

#include <cstdint>
#include <memory>

#include "runner/model/IO_Main.h"

#include "platform/app/App.h"
#include "platform/app/Form.h"

namespace qv {

// The program's exit codes, so that scripts and continuous integration see how a game
// ended.
constexpr int EXIT_GAME_ENDED = 0;    // as games end: game_end, Esc, the close button
constexpr int EXIT_LOAD_FAILED = 1;   // the window system, the loader or the preparation stopped the start
constexpr int EXIT_GAME_ABORTED = 2;  // a fatal error, or Abort in the error window, stopped the game

// The main form: borderless, black, invisible until it becomes the game window. Its
// start timer loads and runs the game once the message loop runs; its end timer ends
// the program in debug mode once the game has stopped.
class TRunnerForm : public platform::Form {
 public:
  TRunnerForm();

  static constexpr uint32_t SC_SCREENSAVE = 0xF140;
  static constexpr uint32_t SC_MONITORPOWER = 0xF170;

  void FormCreate();
  void StartTimerTimer();
  void EndTimerTimer();
  // A system command: true (message result -1, not passed on) when the screen saver or
  // monitor power-off is to be blocked; false for default handling.
  bool HandleSysCommand(uint32_t command);

  bool KeyPreview = true;
  bool LoadFailed = false;  // the start stopped with one of the loader's messages
  platform::Timer StartTimer;
  platform::Timer EndTimer;
};

extern std::unique_ptr<TRunnerForm> RunnerForm;

// The game information and the splash as the windows that can cover the game window:
// the game's input handlers and the step stand still while one does; Escape and the
// close button end the page, keys, clicks and the close button go to the splash.
RCoverHooks CoverHooksOfWindows();

// The program: initialises the application, creates the forms in their order, runs
// the message loop. The result is the process's exit code (EXIT_ above).
int RunnerMain(int argc, char** argv);

}  // namespace qv
