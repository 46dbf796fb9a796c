#include "runner/windows/Runner_Splash.h"

#include "platform/app/App.h"
#include "platform/app/Dialog.h"
#include "platform/app/Input.h"
#include "platform/image/Picture.h"
#include "platform/os/FileSystem.h"
#include "platform/ui/PictureWindow.h"
#include "platform/ui/RichText.h"
#include "platform/ui/RichTextLayout.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include "runner/core/Support_Number.h"
#include "runner/render/Graphics_Window.h"

namespace qv {

std::unique_ptr<TSplashForm> SplashForm;
RSplashOptions SplashOptions;

namespace {

constexpr int32_t KEY_ESCAPE = 27;
constexpr uint32_t kRewindInterval = 100;

bool ShownInMainWindow = false;
bool Showing = false;

enum class SplashKind { Image, Text, Video, Web };

// The splash in a window of its own, drawn; false when it cannot be (no display, or a
// kind that is not drawn), and the seam answers instead. A splash that should leave the
// game running is shown modally as well.
bool ShowOwnWindow(SplashKind kind, const std::string& name, int32_t delay) {
  if (platform::AutomationActive() || kind == SplashKind::Video || kind == SplashKind::Web) return false;
  const RSplashOptions& o = SplashOptions;
  platform::RPictureWindow w;
  w.place.caption = o.Caption;
  w.place.borderless = o.FullScreen || !o.Border;
  w.place.on_top = o.OnTop;
  w.place.left = o.FullScreen ? 0 : o.X;
  w.place.top = o.FullScreen ? 0 : o.Y;
  w.place.width = o.FullScreen ? platform::App().ScreenWidth() : std::max(o.Width, 1);
  w.place.height = o.FullScreen ? platform::App().ScreenHeight() : std::max(o.Height, 1);
  w.back_color = static_cast<uint32_t>(o.BackColor);
  w.stop_on_key = o.StopOnKey;
  w.stop_on_mouse = o.StopOnMouse;
  w.close_button = o.CloseButton;
  w.show_cursor = o.ShowCursor;
  w.delay_ms = delay > 0 ? static_cast<uint32_t>(delay) : 0;
  const std::string path = platform::TranslatePath(name);
  if (kind == SplashKind::Image) {
    platform::Picture picture;
    if (!platform::LoadPictureFile(path, picture) || picture.frames.empty()) return false;
    const platform::ImageBitmap& image = picture.frames[0].image;
    w.picture.width = image.Width();
    w.picture.height = image.Height();
    for (int32_t y = 0; y < image.Height(); ++y) {
      const uint32_t* row = image.Scanline(y);
      for (int32_t x = 0; x < image.Width(); ++x) w.picture.pixels.push_back(0xFF000000u | (row[x] & 0xFFFFFFu));
    }
    // The picture's scale: the option, else what fits the splash area.
    const double s = o.Scale > 0 ? o.Scale
                                 : std::min(static_cast<double>(w.place.width) / std::max(w.picture.width, 1),
                                            static_cast<double>(w.place.height) / std::max(w.picture.height, 1));
    w.width = RoundToInt(w.picture.width * s);
    w.height = RoundToInt(w.picture.height * s);
    w.left = (w.place.width - w.width) / 2;
    w.top = (w.place.height - w.height) / 2;
    if (o.Adapt && !o.FullScreen) {
      w.place.width = std::max(w.width, 1);
      w.place.height = std::max(w.height, 1);
      w.left = w.top = 0;
    }
  } else {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    w.picture = platform::RenderRichText(platform::ReadRichText(bytes), w.place.width, w.back_color);
    w.scroll = true;
  }
  return platform::ShowPictureWindowModal(w);
}

// Shows the splash and waits for its end; the close timer ends it after delay ms when
// delay is above 0. A video without a player has ended at its first rewind check.
void ShowAndWait(SplashKind splash_kind, const std::string& kind, const std::string& name, int32_t delay, bool video) {
  const RSplashOptions& o = SplashOptions;
  if (!o.InMainWindow) {
    if (ShowOwnWindow(splash_kind, name, delay)) return;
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
  ShowAndWait(SplashKind::Video, "video", file_name, 0, true);
  return true;
}

bool ShowSplashImage(const std::string& file_name, int32_t delay) {
  if (!platform::FileExists(platform::TranslatePath(file_name))) return false;
  ShowAndWait(SplashKind::Image, "image", file_name, delay, false);
  return true;
}

bool ShowSplashText(const std::string& file_name, int32_t delay) {
  if (!platform::FileExists(platform::TranslatePath(file_name))) return false;
  ShowAndWait(SplashKind::Text, "text", file_name, delay, false);
  return true;
}

bool ShowSplashWeb(const std::string& address, int32_t delay) {
  ShowAndWait(SplashKind::Web, "web", address, delay, false);
  return true;
}

}  // namespace qv
