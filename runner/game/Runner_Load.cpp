#include "runner/model/Extension_Start.h"
#include "runner/game/Runner_Load.h"

#include <unistd.h>

#include <cstdio>
#include <exception>

#include "platform/app/App.h"
#include "platform/app/Dialog.h"
#include "platform/app/Input.h"
#include "platform/os/ExecutableImage.h"
#include "platform/os/Signals.h"
#include "runner/model/Background_Main.h"
#include "runner/model/Constant_Main.h"
#include "runner/model/DataNew_Main.h"
#include "runner/model/Event_Main.h"
#include "runner/model/Font_Main.h"
#include "runner/model/Game_Body.h"
#include "runner/model/IO_Main.h"
#include "runner/model/Object_Main.h"
#include "runner/support/Option_Main.h"
#include "runner/model/Path_Main.h"
#include "runner/support/Resource_Section.h"
#include "runner/model/Room_Main.h"
#include "runner/support/Run_Global.h"
#include "runner/model/Sprite_Main.h"
#include "runner/support/Support_File.h"
#include "runner/model/TimeLine_Main.h"
#include "runner/model/Trigger_Main.h"
#include "runner/game/Run_Main.h"
#include "runner/game/Runner_Form.h"
#include "runner/game/Runner_LoadForm.h"
#include "runner/sound/Sound_DirectX.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/device/Graphics_D3DX8.h"
#include "runner/device/Graphics_Display.h"
#include "runner/device/Graphics_Window.h"
#include "runner/script/Code_Constant.h"
#include "runner/script/Extension_Main.h"
#include "runner/script/Script_Main.h"
#include "runner/script/Support_DLL.h"
#include "runner/sound/Sound_Main.h"
#include "runner/windows/Debug_Main.h"
#include "runner/windows/Help_Main.h"
#include "runner/windows/Runner_Splash.h"

namespace qv {

namespace {

// What the message loop hands the runner: the game window's input goes to the input
// handlers, then its own messages to the window, and a covering window repaints after
// the game window repainted. Nothing without a game window.
void HandleGameWindowInput(const platform::InputMessage& message) {
  const uint32_t id = GetWindowId();
  if (id == 0) return;
  HandleInputEvent(message, id);
  HandleGameWindowMessage(message);
  const bool repainted = message.window == id && (message.kind == platform::InputKind::Exposed ||
                                                  message.kind == platform::InputKind::Reshaped);
  if (repainted && GameWindowCovered() && InputState.CoverHooks.repaint) InputState.CoverHooks.repaint();
}

// The carried utility library goes into the run's temp folder under its own name and
// is never loaded. Without a temp folder (the player was told) there is nowhere to
// put it, which the loading does not need.
bool WriteCarriedLibrary(const std::string& name, const CStream& bytes) {
  if (!CarriedLibraryNameIsValid(name)) return false;
  const std::string folder = GetTempDirectory();
  if (!folder.empty()) bytes.SaveToFile(folder + "/" + name);
  return true;
}

// Looks for the game data's magic number at position and every step after it.
bool SearchGameData(CStream& file, int64_t position) {
  for (;;) {
    // A position with no whole int32 left counts as past the end: there is no data.
    if (position + 4 > file.Size()) {
      platform::ShowMessage("Error: Not a valid game file.");
      // Most often the runner itself, started without a game: say how one is made.
      std::fprintf(stderr, "%s\n", NO_GAME_HINT);
      return false;
    }
    file.Seek(position);
    if (file.ReadInteger() == GameDataMagic) return ReadGameDataHeader(file);
    position += GameDataStep;
  }
}

}  // namespace

std::string GameFilePath() { return "/proc/self/exe"; }

bool CarriedLibraryNameIsValid(const std::string& name) { return IsPlainFileName(name); }

bool LoadGameDataFromFile(const std::string& path) {
  // Only what lies past the runner's own image is read: the data is appended there.
  std::vector<uint8_t> bytes;
  size_t offset = 0;
  if (!platform::ReadPastImage(path, GameDataStartOffset, GameDataStep, bytes, offset)) {
    platform::ShowMessage("Error: Cannot read the game file.");
    return false;
  }
  CStream file(std::move(bytes));
  return SearchGameData(file, 0);
}

bool LocateGameData(CStream& file) {
  // The data is appended past the runner's own image, at the first multiple of the step
  // at or after its end; the image itself (its debugging sections hold the magic number
  // as a constant's value) is not searched.
  const size_t image_end = platform::ExecutableImageEnd(file.Bytes().data(), file.Bytes().size());
  return SearchGameData(file, static_cast<int64_t>(platform::FirstPlacePastImage(
                                  image_end, GameDataStartOffset, GameDataStep)));
}

bool LoadGameData() {
  // The application title: the executable's file name without its extension.
  char buffer[4096];
  const ssize_t n = readlink(GameFilePath().c_str(), buffer, sizeof buffer - 1);
  std::string name = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string("qvrunner");
  name = name.substr(name.find_last_of('/') + 1);
  if (const size_t dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  platform::App().SetTitle(name);
  return LoadGameDataFromFile(GameFilePath());
}

bool ReadGameDataHeader(CStream& stream) {
  if (stream.ReadInteger() != GameDataVersion) {
    platform::ShowMessage("Error: Wrong version number.");
    return false;
  }
  GameState.DebugMode = stream.ReadBoolean();
  if (!LoadGameSettings(stream)) {
    platform::ShowMessage(RESOURCE_DATA_ERROR);
    return false;
  }
  platform::App().SetScreenSaverBlocked(GameSettings.BlockScreenSaver);
  SetLoadProgress(1, "Reading data");
  ShowLoadForm(GameState.DebugMode);
  const std::string library_name = stream.ReadString();
  {
    std::unique_ptr<CStream> library = stream.ReadCompressedStream();
    if (!WriteCarriedLibrary(library_name, *library)) {
      platform::ShowMessage(RESOURCE_DATA_ERROR);
      return false;
    }
  }
  // Binds the layer's own utility functions; the carried file is never loaded.
  if (!LoadD3DX8Library()) {
    platform::ShowMessage("Error: Failed to initialize D3DX.");
    return false;
  }
  return ReadGameDataBody(stream);
}

bool ReadGameDataBody(CStream& stream) {
  // The body is unscrambled where the file was read; nothing after it is read.
  std::unique_ptr<CStream> body = TakeUnscrambledGameData(stream);
  // It is read once, from start to end: what has been read is given back as it goes.
  body->SetReleaseAsRead(true);
  return ReadGameBodySections(*body, SetLoadProgress, LoadGameInfo);
}

void ApplyProcessPriority() {
  switch (GameSettings.PriorityCode) {
    case 1: platform::App().ApplyPriority(platform::Priority::ThreadAboveNormal); break;
    case 2: platform::App().ApplyPriority(platform::Priority::ProcessHigh); break;
    default: break;
  }
}

bool PrepareGame() {
  ApplyProcessPriority();
  struct Step {
    int percent;
    const char* text;
    bool (*run)();
    const char* failure;
  };
  // The preparation steps in order, each with its progress and its failure message.
  static const Step steps[] = {
      {50, "Extracting included files", [] { return ExportDataFiles(); }, "Failed to extract the included files."},
      {55, "Preparing extension pacakges", PrepareExtensionPackages, "Failed to prepare extension packages."},
      {60, "Preparing constants", [] { return DefineUserConstants(UserConstants.UserConstantNames, UserConstants.UserConstantValues); }, "Failed to define the constants."},
      {61, "Preparing triggers", CompileTriggers, "Failed to prepare triggers."},
      {62, "Compiling scripts", CompileScripts, "Failed to compile the scripts."},
      {70, "Compiling time line actions", CompileTimeLineActions, "Failed to compile the actions in the time lines."},
      {72, "Compiling object actions", CompileObjectActions, "Failed to compile the actions in the objects."},
      {80, "Preparing sounds",
       [] {
         InitSoundSystem(RunnerForm.get());
         platform::TracePhase("sound system");
         SetSoundGlobalVolume(1.0);
         return PrepareSounds();
       },
       "Failed to prepare the sounds."},
  };
  for (const Step& step : steps) {
    if (platform::StopRequested()) return false;
    SetLoadProgress(step.percent, step.text);
    if (!step.run()) {
      platform::ShowMessage(step.failure);
      return false;
    }
  }
  if (platform::StopRequested()) return false;
  SetLoadProgress(90, "Preparing graphics");
  if (!PrepareGraphics()) {
    CloseSoundSystem();
    return false;
  }
  if (platform::StopRequested()) return false;
  // InstallInputHandlers(RunnerForm) (keyboard and mouse issue).
  SetLoadProgress(100, "Ready");
  CloseLoadForm();
  return true;
}

bool PrepareGraphics() {
  const RGameSettings& g = GameSettings;
  bool change = g.ChangeDisplayMode;
  int32_t depth = -1, width = -1, height = -1, frequency = -1;
  if (change) {
    if (g.ColorDepthCode == 1) depth = 16;
    if (g.ColorDepthCode == 2) depth = 32;
    static const int32_t widths[] = {320, 640, 800, 1024, 1280, 1600};
    static const int32_t heights[] = {240, 480, 600, 768, 1024, 1200};
    if (g.ResolutionCode >= 1 && g.ResolutionCode <= 6) {
      width = widths[g.ResolutionCode - 1];
      height = heights[g.ResolutionCode - 1];
    }
    static const int32_t frequencies[] = {60, 70, 85, 100, 120};
    if (g.FrequencyCode >= 1 && g.FrequencyCode <= 5) frequency = frequencies[g.FrequencyCode - 1];
  }
  if (depth == -1) {
    const int32_t current = GetDisplayColorDepth();
    if (current != 16 && current != 32) {
      if (!platform::ConfirmYesNo(
              "This application requires 16-bit or 32-bit color mode. Should I switch to a valid color mode?"))
        return false;
      depth = 16;
      change = true;
    }
  }
  if (change) SetDisplayMode(width, height, frequency, depth);
  InitGameWindow(RunnerForm.get());
  // The game window's messages carry its keyboard, mouse and close button to the input
  // handlers, and repaint it and keep its place.
  platform::App().SetMessageHandler(HandleGameWindowInput);
  InstallInputHandlers();
  SetWindowRegionSize(8, 8, true);
  SetWindowRegionScale(g.ScalingPercent / 100.0, true);
  SetWindowSizeable(g.WindowSizeable);
  SetWindowStayOnTop(g.WindowStayOnTop);
  SetWindowColor(g.OutsideColor);
  SetWindowShowBorder(!g.HideWindowBorder);
  SetWindowShowIcons(!g.HideCaptionButtons);
  SetWindowFullscreen(g.StartFullScreen);
  if (!InitDirect3D(GetGameWindow(), 640, 480, g.VerticalSync)) return false;
  SetTextureInterpolation(g.InterpolatePixels);
  MakeBackgroundTextures();
  MakeSpriteTextures();
  CreateFontTextures();
  BeginFrame();
  return true;
}

void CleanUpRunner() {
  EndSplashWindow();
  ShutdownDllFunctions();
  FreeD3DX8Library();
  FreeDirect3D();
  CloseSoundSystem();
  RemoveExportedDataFiles();
}

bool LoadAndRunGame() {
  try {
    if (!LoadGameData()) return false;
  } catch (...) {
    platform::ShowMessage("Failed to load the game data. File seems corrupted.");
    return false;
  }
  try {
    if (!PrepareGame()) return false;
    if (!GameState.DebugMode) Debugger.DebugForm.reset();
    else if (Debugger.DebugForm) Debugger.DebugForm->FormShow();
    RunGame();
    return true;
  } catch (...) {
    platform::ShowMessage("Unexpected error occured when running the game.");
    return false;
  }
}

}  // namespace qv
