// The debugger window; its views, watches and refresh come with the debugger issue.
// The game commands are here: run or resume, pause, a single step, stop, restart.
#pragma once

#include <memory>

#include "platform/app/Form.h"

namespace qv {

// What the debugger asks of the main loop, which installs it when a game runs; until
// then every command does nothing.
struct RDebuggerCommands {
  void (*run)() = nullptr;      // run, or resume a paused game
  void (*pause)() = nullptr;    // the loop returns after its current pass
  void (*step)() = nullptr;     // one step of a paused game
  void (*stop)() = nullptr;     // the game ends
  void (*restart)() = nullptr;  // the restart request
};
void SetDebuggerCommands(const RDebuggerCommands& commands);

class TDebugForm : public platform::Form {
 public:
  TDebugForm() : platform::Form("DebugForm") {}

  // Each acts only in the game state its button is enabled in.
  void Action_RunExecute();      // running and paused: the game continues
  void Action_PauseExecute();    // running, not paused: the loop returns after its step
  void Action_StepExecute();     // running and paused: exactly one step
  void Action_StopExecute();     // running: the game ends
  void Action_RestartExecute();  // running: restart request; when paused also resumed
};

extern std::unique_ptr<TDebugForm> DebugForm;

}  // namespace qv
