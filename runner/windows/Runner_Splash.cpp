#include "runner/windows/Runner_Splash.h"

#include "platform/app/App.h"
#include "platform/app/Dialog.h"
#include "platform/app/Input.h"
#include "platform/clock/Clock.h"
#include "platform/image/Picture.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Signals.h"
#include "platform/ui/PictureWindow.h"
#include "platform/ui/RichText.h"
#include "platform/ui/RichTextLayout.h"
#include "platform/ui/WebWindow.h"

#include <algorithm>
#include "runner/support/Support_Number.h"
#include "runner/device/Graphics_Window.h"
#include "runner/script/Code_Error.h"
#include "runner/sound/Sound_DirectX.h"
#include "runner/windows/Support_Cover.h"

namespace qv {

RSplashState SplashState;

namespace {

constexpr int32_t KEY_ESCAPE = 27;
constexpr uint32_t kRewindInterval = 100;

enum class SplashKind { Image, Text, Video, Web };

TSplashForm& Form() {
  if (!SplashState.SplashForm) SplashState.SplashForm = std::make_unique<TSplashForm>();
  return *SplashState.SplashForm;
}

int64_t NowMs() { return platform::MicroCounter() / 1000; }

// A picture or video of w x h in the splash area of aw x ah: the scale option, else
// what fits the area; centred.
void PlaceInArea(int32_t aw, int32_t ah, int32_t w, int32_t h, int32_t& left, int32_t& top, int32_t& width,
                 int32_t& height) {
  const RSplashOptions& o = SplashState.SplashOptions;
  const double s = o.Scale > 0 ? o.Scale
                               : std::min(static_cast<double>(aw) / std::max(w, 1),
                                          static_cast<double>(ah) / std::max(h, 1));
  width = RoundToInt(w * s);
  height = RoundToInt(h * s);
  left = (aw - width) / 2;
  top = (ah - height) / 2;
}

// A picture or video page placed in the game window as large as the window is now.
void PlaceSplashPicture(RCoverPage& p) {
  p.area_width = GetWindowWidth();
  p.area_height = GetWindowHeight();
  PlaceInArea(p.area_width, p.area_height, p.picture.width, p.picture.height, p.left, p.top, p.width, p.height);
}

// The first picture of the file as 0xAARRGGBB words; false when it cannot be read.
bool LoadSplashPicture(const std::string& path, platform::RDialogPicture& out) {
  platform::Picture picture;
  if (!platform::LoadPictureFile(path, picture) || picture.frames.empty()) return false;
  const platform::ImageBitmap& image = picture.frames[0].image;
  out.width = image.Width();
  out.height = image.Height();
  out.pixels.clear();
  out.pixels.reserve(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  for (int32_t y = 0; y < image.Height(); ++y) {
    const uint32_t* row = image.Scanline(y);
    for (int32_t x = 0; x < image.Width(); ++x) out.pixels.push_back(0xFF000000u | (row[x] & 0xFFFFFFu));
  }
  return out.width > 0 && out.height > 0;
}

std::string ReadWholeFile(const std::string& path) {
  std::string text;
  platform::ReadWholeFile(path, text);  // empty when it cannot be read
  return text;
}

// The rewind rule, checked every 100 ms: a video that has stopped playing starts again
// from the beginning when it loops, else the splash ends. A video that showed no
// picture at all is not played again.
bool RestartLoopedVideo() {
  platform::media::VideoPlayer& player = Form().MoviePlayer;
  if (!SplashState.LoopVideo || player.FramesDecoded() == 0 || !player.Rewind()) return false;
  player.Play(NowMs(), SoundPerformance());
  return true;
}

void RewindTimerTimer() {
  if (!Form().MoviePlayer.Playing() && !RestartLoopedVideo()) CloseSplash();
}

// The next picture of the video into the page; true when it changed.
bool AdvanceVideo(platform::RDialogPicture& picture) {
  platform::media::VideoPlayer& player = Form().MoviePlayer;
  if (!player.Update(NowMs()) || player.Picture().empty()) return false;
  picture.width = player.Width();
  picture.height = player.Height();
  picture.pixels = player.Picture();
  return true;
}

constexpr const char* kWebFailed = "Failed to display the webpage";

// The page's next picture into the splash, laid out again first when the game window
// has changed its size; true when the picture changed. A page that fails to load ends
// the splash.
bool AdvanceWebPage() {
  platform::WebPageView& page = Form().SplashWeb;
  const int32_t w = std::max(GetWindowWidth(), 1), h = std::max(GetWindowHeight(), 1);
  if (w != SplashState.SplashPanel.width || h != SplashState.SplashPanel.height) {
    page.Resize(w, h);
    SplashState.SplashPanel.width = w;
    SplashState.SplashPanel.height = h;
  }
  const bool changed = page.Update(SplashState.SplashPanel.picture);
  if (page.Failed()) CloseSplash();
  return changed;
}

// Where the own window goes: the screen when full screen, else the options' place.
platform::RToolWindowPlace OwnWindowPlace() {
  const RSplashOptions& o = SplashState.SplashOptions;
  platform::RToolWindowPlace place;
  place.caption = o.Caption;
  place.borderless = o.FullScreen || !o.Border;
  place.on_top = o.OnTop;
  place.left = o.FullScreen ? 0 : o.X;
  place.top = o.FullScreen ? 0 : o.Y;
  place.width = o.FullScreen ? platform::App().ScreenWidth() : std::max(o.Width, 1);
  place.height = o.FullScreen ? platform::App().ScreenHeight() : std::max(o.Height, 1);
  return place;
}

// The page in a window of its own, modal when the splash interrupts the game. A page
// that cannot be shown (no display for the browser, a load that fails) ends with the
// message box, and the game goes on at once.
bool ShowWebSplashWindow(const std::string& address, int32_t delay) {
  const RSplashOptions& o = SplashState.SplashOptions;
  platform::RWebWindow w;
  w.place = OwnWindowPlace();
  w.back_color = static_cast<uint32_t>(o.BackColor);
  w.stop_on_key = o.StopOnKey;
  w.close_button = o.CloseButton;
  w.show_cursor = o.ShowCursor;
  w.delay_ms = delay > 0 ? static_cast<uint32_t>(delay) : 0;
  w.failure_message = kWebFailed;
  platform::ShowWebWindow(w, platform::WebPageUri(address), o.Interrupt);
  return true;
}

// The window, modal when the splash interrupts the game, else left open beside it; false
// when no window could be made.
bool ShowPictureWindow(platform::RPictureWindow w) {
  w.closed = [player = &Form().MoviePlayer] { player->Close(); };
  if (SplashState.SplashOptions.Interrupt) return platform::ShowPictureWindowModal(w);
  TSplashForm& f = Form();
  f.Window = std::make_unique<platform::PictureForm>(std::move(w));
  if (f.Window->Open()) return true;
  f.Window.reset();
  return false;
}

// The splash in a window of its own, drawn; false when it cannot be (no display, or a
// kind that is not drawn), and the seam answers instead.
bool ShowOwnWindow(SplashKind kind, const std::string& name, int32_t delay) {
  if (platform::AutomationActive()) return false;
  if (kind == SplashKind::Web) return ShowWebSplashWindow(name, delay);
  const RSplashOptions& o = SplashState.SplashOptions;
  platform::RPictureWindow w;
  w.place = OwnWindowPlace();
  w.back_color = static_cast<uint32_t>(o.BackColor);
  w.stop_on_key = o.StopOnKey;
  w.stop_on_mouse = o.StopOnMouse;
  w.close_button = o.CloseButton;
  w.show_cursor = o.ShowCursor;
  w.delay_ms = delay > 0 ? static_cast<uint32_t>(delay) : 0;
  const std::string path = platform::TranslatePath(name);
  if (kind == SplashKind::Text) {
    // Laid out beside the window's scroll bar.
    w.picture = platform::RenderRichText(platform::ReadRichText(ReadWholeFile(path)),
                                         std::max(w.place.width - platform::kPictureScrollBar, 1),
                                         static_cast<uint32_t>(kInfoTipColor));
    w.back_color = static_cast<uint32_t>(kInfoTipColor);
    w.scroll = true;
    return ShowPictureWindow(std::move(w));
  }
  int32_t pw = 0, ph = 0;
  if (kind == SplashKind::Video) {
    platform::media::VideoPlayer& player = Form().MoviePlayer;
    pw = player.Width();
    ph = player.Height();
    w.picture.width = pw;  // black until the first picture
    w.picture.height = ph;
    w.picture.pixels.assign(static_cast<size_t>(pw) * static_cast<size_t>(ph), 0xFF000000u);
    w.delay_ms = 0;
    // The video starts with the window's first turn, once the window is there.
    w.update = [started = false, movie = &player](platform::RDialogPicture& picture, bool& done) mutable {
      if (!started) movie->Play(NowMs(), SoundPerformance());
      started = true;
      const bool changed = AdvanceVideo(picture);
      if (!movie->Playing()) done = !RestartLoopedVideo();
      return changed;
    };
  } else {
    if (!LoadSplashPicture(path, w.picture)) {
      ShowRuntimeError("Image file cannot be read.", false);
      return true;
    }
    pw = w.picture.width;
    ph = w.picture.height;
  }
  PlaceInArea(w.place.width, w.place.height, pw, ph, w.left, w.top, w.width, w.height);
  if (o.Adapt && !o.FullScreen) {
    w.place.width = std::max(w.width, 1);
    w.place.height = std::max(w.height, 1);
    w.left = w.top = 0;
  }
  return ShowPictureWindow(std::move(w));
}

// The splash over the game window until it ends; the close timer ends it after delay ms
// when delay is above 0, the rewind timer watches a video, a web page draws as it loads.
void ShowInGameWindow(int32_t delay, SplashKind kind) {
  const RSplashOptions& o = SplashState.SplashOptions;
  const bool video = kind == SplashKind::Video;
  const bool web = kind == SplashKind::Web;
  platform::Timer close_timer(delay > 0 ? static_cast<uint32_t>(delay) : 1, delay > 0, [] { CloseSplash(); });
  platform::Timer rewind_timer(kRewindInterval, video, [] { RewindTimerTimer(); });
  // The game window takes the splash's colour and cursor while the splash lasts.
  const int32_t saved_colour = GetWindowColor();
  const int32_t saved_cursor = GetWindowCursor();
  SetWindowColor(o.BackColor);
  SetWindowCursor(o.ShowCursor ? 0 : -1);
  SplashState.ShownInMainWindow = true;
  SplashState.Showing = true;
  if (video) {
    Form().MoviePlayer.Play(NowMs(), SoundPerformance());
    AdvanceVideo(SplashState.SplashPanel.picture);
  }
  PresentCoverPage(SplashState.SplashPanel);
  while (SplashState.Showing && !platform::App().Terminated() && !platform::StopRequested()) {
    platform::PostNextAutomationInput();  // headless runs feed their input step by step
    platform::App().ProcessMessages();
    if (video && SplashState.Showing && AdvanceVideo(SplashState.SplashPanel.picture)) PresentCoverPage(SplashState.SplashPanel);
    if (web && SplashState.Showing && AdvanceWebPage()) PresentCoverPage(SplashState.SplashPanel);
  }
  SplashState.Showing = false;
  SplashState.ShownInMainWindow = false;
  Form().MoviePlayer.Close();
  const bool web_failed = Form().SplashWeb.Failed();
  Form().SplashWeb.Close();
  SplashState.SplashPanel = RCoverPage();
  SetWindowCursor(saved_cursor);
  SetWindowColor(saved_colour);  // and the game's frame is shown again
  if (web_failed) platform::ReportWebPageFailure(kWebFailed);
}

// The page of the splash over the game window: the colour, the close button and what
// fill gives it.
void PrepareSplashPanel() {
  SplashState.SplashPanel = RCoverPage();
  SplashState.SplashPanel.color = SplashState.SplashOptions.BackColor;
  SplashState.SplashPanel.close_button = SplashState.SplashOptions.CloseButton;
}

// Shows the splash and waits for its end as the options say.
void ShowAndWait(SplashKind splash_kind, const std::string& kind, const std::string& name, int32_t delay) {
  platform::CloseWebWindow();  // one splash at a time: a page left open beside the game ends
  if (SplashState.SplashOptions.InMainWindow) {
    ShowInGameWindow(delay, splash_kind);
    return;
  }
  if (ShowOwnWindow(splash_kind, name, delay)) return;
  Form().MoviePlayer.Close();
  std::string answer;
  platform::AskAutomation("Splash " + kind + ": " + name, answer);
}

}  // namespace

bool IsSplashInMainWindow() { return SplashState.ShownInMainWindow; }

void CloseSplash() { SplashState.Showing = false; }

void EndSplashWindow() {
  if (SplashState.SplashForm) SplashState.SplashForm->Window.reset();
}

void HandleSplashKey(int32_t key) {
  if (!SplashState.ShownInMainWindow) return;
  if (key == 0 || (key == KEY_ESCAPE && SplashState.SplashOptions.StopOnKey)) CloseSplash();
}

void HandleSplashMouse(int32_t button, bool down, int32_t x, int32_t y) {
  if (!SplashState.ShownInMainWindow) return;
  if (down && OnCoverCloseButton(SplashState.SplashPanel, x, y)) {
    CloseSplash();
    return;
  }
  if (HandleCoverMouse(SplashState.SplashPanel, button, down, x, y)) return;
  // A web page takes its clicks: only its close button ends it.
  if (down && SplashState.SplashOptions.StopOnMouse && !Form().SplashWeb.IsOpen()) CloseSplash();
}

void MoveSplashMouse(int32_t, int32_t y) {
  if (SplashState.ShownInMainWindow) MoveCoverMouse(SplashState.SplashPanel, y);
}

void RepaintSplash() {
  if (!SplashState.ShownInMainWindow) return;
  RCoverPage& p = SplashState.SplashPanel;
  const int32_t w = GetWindowWidth(), h = GetWindowHeight();
  // A web page lays itself out again as it draws.
  if (!p.text.empty()) FitCoverText(p, w, h);
  else if (!Form().SplashWeb.IsOpen() && (w != p.area_width || h != p.area_height)) PlaceSplashPicture(p);
  PresentCoverPage(p);
}

void ScrollSplash(int32_t notches) {
  if (SplashState.ShownInMainWindow && ScrollCoverPage(SplashState.SplashPanel, notches)) PresentCoverPage(SplashState.SplashPanel);
}

bool ShowSplashVideo(const std::string& file_name, bool loop) {
  const std::string path = platform::TranslatePath(file_name);
  if (file_name.size() >= kSplashVideoNameLimit || !platform::FileExists(path)) return false;
  EndSplashWindow();  // one splash at a time
  SplashState.LoopVideo = loop;
  // The own window's seam answers without reading the file.
  if (SplashState.SplashOptions.InMainWindow || !platform::AutomationActive()) {
    if (!Form().MoviePlayer.Open(path)) {
      ShowRuntimeError("Video file cannot be played.", false);
      return true;
    }
    if (SplashState.SplashOptions.InMainWindow) {
      PrepareSplashPanel();
      platform::media::VideoPlayer& player = Form().MoviePlayer;
      RCoverPage& p = SplashState.SplashPanel;
      p.smooth = true;
      // The movie's area is black until its first picture.
      p.picture.width = player.Width();
      p.picture.height = player.Height();
      p.picture.pixels.assign(static_cast<size_t>(player.Width()) * static_cast<size_t>(player.Height()),
                              0xFF000000u);
      PlaceSplashPicture(p);
    }
  }
  ShowAndWait(SplashKind::Video, "video", file_name, 0);
  return true;
}

bool ShowSplashImage(const std::string& file_name, int32_t delay) {
  const std::string path = platform::TranslatePath(file_name);
  if (!platform::FileExists(path)) return false;
  EndSplashWindow();  // one splash at a time
  if (SplashState.SplashOptions.InMainWindow) {
    PrepareSplashPanel();
    RCoverPage& p = SplashState.SplashPanel;
    if (!LoadSplashPicture(path, p.picture)) {
      ShowRuntimeError("Image file cannot be read.", false);
      return true;
    }
    PlaceSplashPicture(p);
  }
  ShowAndWait(SplashKind::Image, "image", file_name, delay);
  return true;
}

bool ShowSplashText(const std::string& file_name, int32_t delay) {
  const std::string path = platform::TranslatePath(file_name);
  if (!platform::FileExists(path)) return false;
  EndSplashWindow();  // one splash at a time
  if (SplashState.SplashOptions.InMainWindow) {
    PrepareSplashPanel();
    // The text fills the splash area, on the colour of info tips, from its beginning.
    SetCoverText(SplashState.SplashPanel, ReadWholeFile(path), GetWindowWidth(), GetWindowHeight(), kInfoTipColor);
  }
  ShowAndWait(SplashKind::Text, "text", file_name, delay);
  return true;
}

bool ShowSplashWeb(const std::string& address, int32_t delay) {
  EndSplashWindow();  // one splash at a time
  // A local page that does not exist cannot be shown, in any window.
  if (platform::WebPageUri(address).empty()) {
    platform::ShowMessage(kWebFailed);
    return true;
  }
  if (SplashState.SplashOptions.InMainWindow) {
    platform::CloseWebWindow();  // before the page is made: one splash at a time
    PrepareSplashPanel();
    // The page fills the game window; without a display for the browser there is none.
    SplashState.SplashPanel.width = std::max(GetWindowWidth(), 1);
    SplashState.SplashPanel.height = std::max(GetWindowHeight(), 1);
    if (!Form().SplashWeb.Open(platform::WebPageUri(address), SplashState.SplashPanel.width, SplashState.SplashPanel.height,
                               static_cast<uint32_t>(SplashState.SplashOptions.BackColor), GetWindowId())) {
      platform::ReportWebPageFailure(kWebFailed);
      return true;
    }
  }
  ShowAndWait(SplashKind::Web, "web", address, delay);
  return true;
}

}  // namespace qv
