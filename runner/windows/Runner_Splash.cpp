#include "runner/windows/Runner_Splash.h"

#include "platform/app/App.h"
#include "platform/app/Dialog.h"
#include "platform/app/Input.h"
#include "platform/os/FileSystem.h"
#include "runner/render/Graphics_Window.h"

namespace qv {

std::unique_ptr<TSplashForm> SplashForm;
RSplashOptions SplashOptions;

namespace {

constexpr int32_t KEY_ESCAPE = 27;
constexpr uint32_t kRewindInterval = 100;

bool ShownInMainWindow = false;
bool Showing = false;

// Shows the splash and waits for its end; the close timer ends it after delay ms when
// delay is above 0. A video without a player has ended at its first rewind check.
void ShowAndWait(const std::string& kind, const std::string& name, int32_t delay, bool video) {
  const RSplashOptions& o = SplashOptions;
  if (!o.InMainWindow) {
    std::string answer;
    platform::AskAutomation("Splash " + kind + ": " + name, answer);
    return;
  }
  platform::Timer close_timer(delay > 0 ? static_cast<uint32_t>(delay) : 1, delay > 0, [] { CloseSplash(); });
  platform::Timer rewind_timer(kRewindInterval, video, [] { CloseSplash(); });
  // The game window takes the splash's colour while the splash lasts.
  const int32_t saved_colour = GetWindowColor();
  SetWindowColor(o.BackColor);
  ShownInMainWindow = true;
  Showing = true;
  while (Showing && !platform::App().Terminated()) {
    platform::PostNextAutomationInput();  // headless runs feed their input step by step
    platform::App().ProcessMessages();
  }
  Showing = false;
  ShownInMainWindow = false;
  SetWindowColor(saved_colour);
}

}  // namespace

bool IsSplashInMainWindow() { return ShownInMainWindow; }

void CloseSplash() { Showing = false; }

void HandleSplashKey(int32_t key) {
  if (!ShownInMainWindow) return;
  if (key == 0 || (key == KEY_ESCAPE && SplashOptions.StopOnKey)) CloseSplash();
}

void HandleSplashMouse() {
  if (ShownInMainWindow && SplashOptions.StopOnMouse) CloseSplash();
}

bool ShowSplashVideo(const std::string& file_name, bool loop) {
  (void)loop;  // a video that cannot be played ends at once, looped or not
  if (file_name.size() >= kSplashVideoNameLimit || !platform::FileExists(platform::TranslatePath(file_name))) return false;
  ShowAndWait("video", file_name, 0, true);
  return true;
}

bool ShowSplashImage(const std::string& file_name, int32_t delay) {
  if (!platform::FileExists(platform::TranslatePath(file_name))) return false;
  ShowAndWait("image", file_name, delay, false);
  return true;
}

bool ShowSplashText(const std::string& file_name, int32_t delay) {
  if (!platform::FileExists(platform::TranslatePath(file_name))) return false;
  ShowAndWait("text", file_name, delay, false);
  return true;
}

bool ShowSplashWeb(const std::string& address, int32_t delay) {
  ShowAndWait("web", address, delay, false);
  return true;
}

}  // namespace qv
