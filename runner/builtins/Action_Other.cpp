// CD, cursor, web page, window and screenshot actions.
#include <string>

#include "runner/builtins/Action_Handlers.h"
#include "runner/support/Option_Main.h"
#include "runner/world/Run_Command.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_File.h"
#include "runner/support/Support_Secure.h"
#include "runner/device/Graphics_Window.h"
#include "runner/script/Code_Error.h"
#include "runner/sound/Support_CD.h"

namespace qv::actions {

using namespace builtin_args;

QV_BUILTIN(action_cd_play) { PlayCD(Int(args, 0), Int(args, 1)); }
QV_BUILTIN(action_cd_stop) { StopCD(); }
QV_BUILTIN(action_cd_pause) { PauseCD(); }
QV_BUILTIN(action_cd_resume) { ResumeCD(); }
QV_BUILTIN(action_cd_present) { result.SetReal(IsCDPresent() ? 1 : 0); }
QV_BUILTIN(action_cd_playing) { result.SetReal(IsCDPlaying() ? 1 : 0); }

// The sprite drawn at the mouse (-1 none), and the system's arrow shown or not.
QV_BUILTIN(action_set_cursor) {
  GameState.CursorSprite = Int(args, 0);
  GameSettings.ShowMouseCursor = Flag(args, 1);
  SetWindowCursor(GameSettings.ShowMouseCursor ? 0 : -1);
}

QV_BUILTIN(action_webpage) {
  if (SecureMode) {
    ShowRuntimeError("In secure mode you cannot open webpages.", false);
    return;
  }
  if (!ExecuteShell(args[0].str, std::string(), std::string())) ShowRuntimeError("Failed to open the webpage.", false);
}

// 1 a window, 2 full screen, any other value the opposite of what it is.
QV_BUILTIN(action_fullscreen) {
  const int32_t choice = Int(args, 0);
  SetWindowFullscreen(choice == 1 ? false : choice == 2 ? true : !GetWindowFullscreen());
}

QV_BUILTIN(action_snapshot) { SaveScreenshot(args[0].str); }

}  // namespace qv::actions
