#include "runner/windows/Help_Main.h"

#include <fstream>
#include <iterator>

#include "platform/app/App.h"
#include "platform/app/Dialog.h"
#include "platform/app/Input.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Signals.h"
#include "platform/ui/PictureWindow.h"
#include "platform/ui/RichTextLayout.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/device/Graphics_Window.h"
#include "runner/windows/Support_Cover.h"
#include "runner/model/Game_Info.h"

namespace qv {

RHelpState HelpState;

namespace {

// The space between the edges of the game information's own window and its text.
constexpr int kGameInfoMargin = 8;

THelpForm& Form() {
  if (!HelpState.HelpForm) HelpState.HelpForm = std::make_unique<THelpForm>();
  return *HelpState.HelpForm;
}

}  // namespace

bool IsGameInfoInMainWindow() { return HelpState.ShownInMainWindow; }

void CloseGameInfoInMainWindow() { HelpState.ShownInMainWindow = false; }

void RepaintGameInfo() {
  if (!HelpState.ShownInMainWindow) return;
  FitCoverText(HelpState.Page, GetWindowWidth(), GetWindowHeight());  // the window may have been resized
  PresentCoverPage(HelpState.Page);
}

void ScrollGameInfo(int32_t notches) {
  if (HelpState.ShownInMainWindow && ScrollCoverPage(HelpState.Page, notches)) PresentCoverPage(HelpState.Page);
}

void HandleGameInfoMouse(int32_t button, bool down, int32_t x, int32_t y) {
  if (HelpState.ShownInMainWindow) HandleCoverMouse(HelpState.Page, button, down, x, y);
}

void MoveGameInfoMouse(int32_t, int32_t y) {
  if (HelpState.ShownInMainWindow) MoveCoverMouse(HelpState.Page, y);
}

bool LoadGameInfoFile(const std::string& file_name) {
  const std::string path = platform::TranslatePath(file_name);
  if (!platform::FileExists(path)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  Form().RichText = std::move(bytes);
  return true;
}

void ShowGameInfo() {
  THelpForm& f = Form();
  if (f.InMainWindow) {
    // The page covers the game window: the step and the game's input handlers stand
    // still until Escape or the close button ends it.
    SetCoverText(HelpState.Page, std::string(f.RichText.begin(), f.RichText.end()), GetWindowWidth(), GetWindowHeight(),
                 f.TextColor);
    HelpState.ShownInMainWindow = true;
    PresentCoverPage(HelpState.Page);
    while (HelpState.ShownInMainWindow && !platform::App().Terminated() && !platform::StopRequested()) {
      platform::PostNextAutomationInput();  // headless runs feed their input step by step
      platform::App().ProcessMessages();
    }
    HelpState.ShownInMainWindow = false;
    HelpState.Page = RCoverPage();
    PresentFrame();  // the game's frame again
    return;
  }
  if (!platform::AutomationActive()) {
    // The page in a window of its own, laid out to the window's width and scrolled:
    // modal when it pauses the game, else beside it.
    platform::RPictureWindow window;
    window.place.caption = f.Caption();
    window.place.left = f.Left();
    window.place.top = f.Top();
    window.place.width = f.Width() > 0 ? f.Width() : 571;
    window.place.height = f.Height() > 0 ? f.Height() : 331;
    window.place.borderless = !f.ShowBorder;
    window.place.on_top = f.StayOnTop;
    window.back_color = static_cast<uint32_t>(f.TextColor);
    const std::string bytes(f.RichText.begin(), f.RichText.end());
    // Laid out inside a margin, leaving room for the scroll bar that a page taller than
    // the window shows.
    window.margin = kGameInfoMargin;
    window.picture = platform::RenderRichText(platform::ReadRichText(bytes),
                                              window.place.width - platform::kPictureScrollBar - 2 * kGameInfoMargin,
                                              window.back_color);
    window.scroll = true;
    f.Window.reset();  // one page at a time
    if (f.PauseGame) {
      if (platform::ShowPictureWindowModal(window)) return;
    } else {
      f.Window = std::make_unique<platform::PictureForm>(std::move(window));
      if (f.Window->Open()) return;
      f.Window.reset();
    }
  }
  std::string answer;
  platform::AskAutomation(f.Caption(), answer);
}

bool LoadGameInfo(CStream& stream) {
  if (HelpState.HelpForm) HelpState.HelpForm->RichText.clear();
  RGameInfo info;
  if (!ReadGameInfo(stream, info)) return false;
  if (!HelpState.HelpForm) return true;  // read, with no window to set up (tools, tests)
  THelpForm& f = *HelpState.HelpForm;
  f.TextColor = info.color;
  f.InMainWindow = info.in_main;
  f.RichText = std::move(info.text->Bytes());
  f.SetCaption(info.caption);
  f.ShowBorder = info.border;
  f.Sizeable = info.sizeable;
  f.StayOnTop = info.on_top;
  f.PauseGame = info.pause;
  int32_t left = info.left, top = info.top, width = info.width, height = info.height;
  const int sw = platform::App().ScreenWidth();
  const int sh = platform::App().ScreenHeight();
  if (sw < width) width = sw;
  if (sh < height) height = sh;
  if (left < 0) left = (sw - width) / 2;
  if (top < 0) top = (sh - height) / 2;
  f.SetBounds(left, top, width, height);
  return true;
}

}  // namespace qv
