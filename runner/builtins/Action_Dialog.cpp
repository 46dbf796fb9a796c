// Message, question, game-information, splash and high-score actions. Those that show a
// window clear the input afterwards, so that the key or click that closed it does not
// reach the game.
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/builtins/Action_Handlers.h"
#include "runner/model/IO_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_File.h"
#include "runner/support/Support_Secure.h"
#include "runner/support/Support_Various.h"
#include "runner/script/Code_Error.h"
#include "runner/windows/Help_Main.h"
#include "runner/windows/Run_Score.h"
#include "runner/windows/Runner_Splash.h"
#include "runner/windows/Support_Message.h"

namespace qv::actions {

using namespace builtin_args;

namespace {

void ReportUnlessShown(bool shown, const char* message) {
  if (!shown) ShowRuntimeError(message, false);
}

}  // namespace

QV_BUILTIN(action_message) {
  ShowMessageExt(ConvertHashNewlines(args[0].str), "", "OK", "");
  ClearInput();
}

// Yes in the first place, No in the third; anything but Yes (Escape too) answers 0.
QV_BUILTIN(action_if_question) {
  result.SetReal(1);
  const int32_t chosen = ShowMessageExt(ConvertHashNewlines(args[0].str), "Yes", "", "No");
  result.SetReal(chosen == 1 ? 1 : 0);
  ClearInput();
}

QV_BUILTIN(action_show_info) {
  ShowGameInfo();
  ClearInput();
}

// The window settings stay for later splashes, also when the file is missing.
QV_BUILTIN(action_show_video) {
  SplashState.SplashOptions.FullScreen = Int(args, 1) > 0;
  SplashState.SplashOptions.InMainWindow = !SplashState.SplashOptions.FullScreen;
  if (!ShowSplashVideo(args[0].str, Int(args, 2) > 0)) {
    ShowRuntimeError("Video file not found (or name too long).", false);
    return;
  }
  ClearInput();
}

QV_BUILTIN(action_splash_video) {
  if (!ShowSplashVideo(args[0].str, Int(args, 1) > 0)) {
    ShowRuntimeError("Video file not found (or name too long).", false);
    return;
  }
  ClearInput();
}

QV_BUILTIN(action_splash_text) {
  if (!ShowSplashText(args[0].str, 0)) {
    ShowRuntimeError("Text file not found.", false);
    return;
  }
  ClearInput();
}

QV_BUILTIN(action_splash_image) {
  if (!ShowSplashImage(args[0].str, 0)) {
    ShowRuntimeError("Image file not found.", false);
    return;
  }
  ClearInput();
}

// 0 or less in the splash window (which secure mode allows); otherwise the system's own
// browser.
QV_BUILTIN(action_splash_web) {
  if (Int(args, 1) <= 0) {
    ShowSplashWeb(args[0].str, 0);
    ClearInput();
    return;
  }
  if (SecureMode) {
    ShowRuntimeError("In secure mode you cannot open webpages.", false);
    return;
  }
  ReportUnlessShown(ExecuteShell(args[0].str, std::string(), std::string()), "Failed to open the webpage.");
  ClearInput();
}

// Where: 0 inside the game window, 1 a window of its own, 2 full screen; for the last
// three, 0 means yes.
QV_BUILTIN(action_splash_settings) {
  const int32_t where = Int(args, 1);
  SplashState.SplashOptions.Caption = args[0].str;
  SplashState.SplashOptions.FullScreen = where == 2;
  SplashState.SplashOptions.InMainWindow = where == 0;
  SplashState.SplashOptions.CloseButton = Int(args, 2) == 0;
  SplashState.SplashOptions.StopOnKey = Int(args, 3) == 0;
  SplashState.SplashOptions.StopOnMouse = Int(args, 4) == 0;
}

// The font text, a comma text (a name with blanks comes in double quotes): name, size,
// colour, then bold, italic, underline and strikeout, each on for "1". The colour is not
// used; the table draws neither underline nor strikeout.
QV_BUILTIN(action_highscore_show) {
  ScoreState.HighscoreSettings.BackgroundIndex = Int(args, 0);
  ScoreState.HighscoreSettings.ShowBorder = Int(args, 1) == 1;
  ScoreState.HighscoreSettings.NewColor = Colour(args, 2);
  ScoreState.HighscoreSettings.OtherColor = Colour(args, 3);
  std::vector<std::string> font = SplitCommaText(args[4].str);
  if (font.empty()) font.emplace_back();
  if (!font[0].empty()) ScoreState.HighscoreSettings.FontName = font[0];
  if (font.size() > 1) {
    char* end = nullptr;
    const long size = std::strtol(font[1].c_str(), &end, 10);
    if (end != font[1].c_str() && size > 0 && size < 1000) ScoreState.HighscoreSettings.FontSize = static_cast<int32_t>(size);
  }
  ScoreState.HighscoreSettings.FontBold = font.size() > 3 && font[3] == "1";
  ScoreState.HighscoreSettings.FontItalic = font.size() > 4 && font[4] == "1";
  ShowHighscore(GameState.Score);
  ClearInput();
}

QV_BUILTIN(action_highscore_clear) { ClearHighscore(); }

}  // namespace qv::actions
