#include "runner/windows/Debug_Main.h"

#include "runner/core/Run_Global.h"

namespace qv {

std::unique_ptr<TDebugForm> DebugForm;

namespace {

RDebuggerCommands Commands;

void Call(void (*command)()) {
  if (command) command();
}

}  // namespace

void SetDebuggerCommands(const RDebuggerCommands& commands) { Commands = commands; }

void TDebugForm::Action_RunExecute() {
  if (GameRunning && GamePaused) Call(Commands.run);
}

void TDebugForm::Action_PauseExecute() {
  // The enabled states of the buttons are refreshed with the debugger's views.
  if (GameRunning && !GamePaused) Call(Commands.pause);
}

void TDebugForm::Action_StepExecute() {
  if (GameRunning && GamePaused) Call(Commands.step);
}

void TDebugForm::Action_StopExecute() {
  if (GameRunning) Call(Commands.stop);
}

void TDebugForm::Action_RestartExecute() {
  if (!GameRunning) return;
  Call(Commands.restart);
  if (GamePaused) Call(Commands.run);
}

}  // namespace qv
