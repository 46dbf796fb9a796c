#include "runner/windows/Debug_Main.h"

#include "runner/core/Run_Global.h"
#include "runner/core/Run_Main.h"

namespace qv {

std::unique_ptr<TDebugForm> DebugForm;

void TDebugForm::Action_RunExecute() {
  if (GameRunning && GamePaused) RunGame();
}

void TDebugForm::Action_PauseExecute() {
  // The enabled states of the buttons are refreshed with the debugger's views.
  if (GameRunning && !GamePaused) PauseGame();
}

void TDebugForm::Action_StepExecute() {
  if (GameRunning && GamePaused) StepGame();
}

void TDebugForm::Action_StopExecute() {
  if (GameRunning) StopGame();
}

void TDebugForm::Action_RestartExecute() {
  if (!GameRunning) return;
  SetRoomRequest(ROOM_REQUEST_RESTART);
  if (GamePaused) RunGame();
}

}  // namespace qv
