#include "runner/game/Runner_Form.h"

#include <cstdio>

#include "platform/app/Dialog.h"
#include "platform/os/Signals.h"

#include "runner/builtins/Function_Library.h"
#include "runner/model/IO_Main.h"
#include "runner/support/Option_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/support/Support_File.h"
#include "runner/device/Graphics_Display.h"
#include "runner/render/Particle_Form.h"
#include "runner/render/Particle_Main.h"
#include "runner/game/Run_Main.h"
#include "runner/game/Runner_Load.h"
#include "runner/game/Runner_LoadForm.h"
#include "runner/game/Runner_Seams.h"
#include "runner/script/Code_Error.h"
#include "runner/windows/Error_Form.h"
#include "runner/script/Code_Function.h"
#include "runner/windows/Debug_Info.h"
#include "runner/windows/Debug_Main.h"
#include "runner/windows/Help_Main.h"
#include "runner/windows/Run_Score.h"
#include "runner/windows/Runner_Splash.h"
#include "runner/windows/Support_Message.h"

namespace qv {

std::unique_ptr<TRunnerForm> RunnerForm;

TRunnerForm::TRunnerForm()
    : platform::Form("RunnerForm", /*opengl=*/true),
      // The game loads at the message loop's first turn: waiting longer before it only
      // delays every game's start.
      StartTimer(0, true, [this] { StartTimerTimer(); }),
      EndTimer(100, false, [this] { EndTimerTimer(); }) {
  SetBorderless(true);
  SetColor(0);
  FormCreate();
}

void TRunnerForm::FormCreate() { SetBounds(0, 0, 0, 0); }

void TRunnerForm::StartTimerTimer() {
  StartTimer.SetEnabled(false);
  Hide();
  platform::App().ProcessMessages();
  if (!LoadAndRunGame()) {
    // A stop signal during the load ends the program in order, as it ends a game.
    if (StopAsked()) CleanUpRunner();
    else LoadFailed = true;
    platform::App().Terminate();
    return;
  }
  if (GameState.DebugMode) {
    EndTimer.SetEnabled(true);
    return;
  }
  CleanUpRunner();
  Hide();
  platform::App().Terminate();
}

void TRunnerForm::EndTimerTimer() {
  // A game paused in the debugger is not in the main loop: a stop signal ends it here.
  if (GameState.GameRunning && StopAsked()) StopGame();
  if (GameState.GameRunning) return;
  EndTimer.SetEnabled(false);
  CleanUpRunner();
  Hide();
  platform::App().Terminate();
}

bool TRunnerForm::HandleSysCommand(uint32_t command) {
  return GameSettings.BlockScreenSaver && (command == SC_SCREENSAVE || command == SC_MONITORPOWER);
}

RCoverHooks CoverHooksOfWindows() {
  RCoverHooks hooks;
  hooks.covered = [] { return IsGameInfoInMainWindow() || IsSplashInMainWindow(); };
  hooks.key_released = [](int32_t key) {
    if (IsGameInfoInMainWindow()) {
      if (key == 0 || key == 27) CloseGameInfoInMainWindow();
    } else {
      HandleSplashKey(key);
    }
  };
  hooks.mouse_pressed = [](int32_t button, int32_t x, int32_t y) {
    if (IsGameInfoInMainWindow()) HandleGameInfoMouse(button, true, x, y);
    else HandleSplashMouse(button, true, x, y);
  };
  hooks.mouse_released = [](int32_t button, int32_t x, int32_t y) {
    if (IsGameInfoInMainWindow()) HandleGameInfoMouse(button, false, x, y);
    else HandleSplashMouse(button, false, x, y);
  };
  hooks.mouse_moved = [](int32_t x, int32_t y) {
    if (IsGameInfoInMainWindow()) MoveGameInfoMouse(x, y);
    else MoveSplashMouse(x, y);
  };
  hooks.wheel = [](int32_t notches) {
    if (IsGameInfoInMainWindow()) ScrollGameInfo(notches);
    else ScrollSplash(notches);
  };
  hooks.repaint = [] {
    if (IsGameInfoInMainWindow()) RepaintGameInfo();
    else RepaintSplash();
  };
  return hooks;
}

int RunnerMain(int argc, char** argv) {
  (void)argc;
  (void)argv;
  platform::TracePhase("main");
  // Before the temp folder (which the handlers remove when a signal ends the program at
  // once) and before the window system (which leaves handled signals alone).
  platform::InstallSignalHandlers();
  // Module initialisations come first: the temp folder, every seam, then the language's
  // built-in variables.
  InitTempDirectory();
  InstallSeams();
  BindLanguageToEngine();
  if (!platform::App().Initialize()) {
    const std::string& problem = platform::App().InitializeProblem();
    std::fprintf(stderr, "Cannot start the window system%s%s.\n", problem.empty() ? "" : ": ", problem.c_str());
    return EXIT_LOAD_FAILED;
  }
  platform::TracePhase("window system");
  RunnerForm = std::make_unique<TRunnerForm>();
  HelpState.HelpForm = std::make_unique<THelpForm>();
  Debugger.DebugForm = std::make_unique<TDebugForm>();
  ScoreState.ScoreForm = std::make_unique<TScoreForm>();
  SplashState.SplashForm = std::make_unique<TSplashForm>();
  LoadForm = std::make_unique<TLoadForm>();
  MessageForm = std::make_unique<TMessageForm>();
  ClearParticleTypes();
  DestroyAllParticleSystems();
  SetParticleForm(std::make_unique<TParticleForm>());
  ErrorForm();
  platform::App().Run();
  // The display unit's finalisation: a mode changed by the settings or the game is undone
  // however the game ended.
  ResetDisplay();
  const int exit_code = RunnerForm->LoadFailed ? EXIT_LOAD_FAILED : GameState.GameAborting ? EXIT_GAME_ABORTED : EXIT_GAME_ENDED;
  // Forms go in the reverse order of their making, before the application object.
  SetParticleForm(nullptr);
  MessageForm.reset();
  LoadForm.reset();
  SplashState.SplashForm.reset();
  ScoreState.ScoreForm.reset();
  FreeDebugInfoForms();
  Debugger.DebugForm.reset();
  HelpState.HelpForm.reset();
  RunnerForm.reset();
  platform::App().Shutdown();
  return exit_code;
}

}  // namespace qv
