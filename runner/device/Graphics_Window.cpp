#include "runner/device/Graphics_Window.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/app/Form.h"
#include "platform/app/Input.h"
#include "platform/app/WindowControl.h"
#include "platform/gfx/Display.h"
#include "runner/support/Support_Number.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/device/Graphics_Display.h"

namespace qv {

namespace {

platform::Form* GameForm = nullptr;
bool ShowBorder = true;
bool ShowIcons = true;
bool Fullscreen = false;
bool Sizeable = true;
bool StayOnTop = false;
int32_t RememberedX = 100, RememberedY = 100;
int32_t RememberedWidth = 640, RememberedHeight = 480;
int32_t FrameWidth = 8, FrameHeight = 32;
bool ApplyingStyle = false;
int32_t RegionWidth = 640, RegionHeight = 480;
double RegionScale = 1.0;
int32_t WindowColor = 0;
int32_t WindowCursor = 0;

struct RViewMapping {
  bool used = false;
  double xview = 0, yview = 0, wview = 0, hview = 0;
  double xport = 0, yport = 0, wport = 0, hport = 0;
  double angle = 0;
};
std::array<RViewMapping, 32> ViewMappings{};
int32_t ViewMappingCount = 0;

void ClientOrigin(int32_t& x, int32_t& y) {
  int ix = RememberedX, iy = RememberedY;
  if (GameForm) platform::GetWindowPosition(*GameForm, ix, iy);
  x = ix;
  y = iy;
}

void ClientSize(int32_t& w, int32_t& h) {
  int iw = RememberedWidth, ih = RememberedHeight;
  if (GameForm) platform::GetWindowClientSize(*GameForm, iw, ih);
  w = iw;
  h = ih;
}

}  // namespace

void GetScreenMouse(int32_t& x, int32_t& y) {
  int mx = 0, my = 0;
  if (platform::AutomationMousePosition(mx, my)) {
    // The automation seam moves the mouse in the client area.
    int32_t ox, oy;
    ClientOrigin(ox, oy);
    x = mx + ox;
    y = my + oy;
    return;
  }
  platform::gfx::GetGlobalMouse(x, y);
}

void SetScreenMouse(int32_t x, int32_t y) {
  platform::gfx::SetGlobalMouse(x, y);
  int32_t ox, oy;
  ClientOrigin(ox, oy);
  platform::MoveAutomationMouse(x - ox, y - oy);
}

namespace {

// The scale in force for a client area: the fixed one, or the largest that fits.
double EffectiveScale(int32_t cw, int32_t ch) {
  if (RegionScale > 0) return RegionScale;
  return std::min(static_cast<double>(cw) / RegionWidth, static_cast<double>(ch) / RegionHeight);
}

// In full screen the window keeps the screen's size whatever the region needs (a fixed
// scale's region larger than the screen is cut at its edges).
void UpdateMinimumSize() {
  if (!GameForm) return;
  if (RegionScale > 0 && !Fullscreen)
    platform::SetWindowMinimumClientSize(*GameForm, RoundToInt(RegionWidth * RegionScale),
                                         RoundToInt(RegionHeight * RegionScale));
  else
    platform::SetWindowMinimumClientSize(*GameForm, 1, 1);
}

void StoreWindowRect() {
  if (Fullscreen || ApplyingStyle) return;
  ClientOrigin(RememberedX, RememberedY);
  ClientSize(RememberedWidth, RememberedHeight);
  if (GameForm) {
    int w = 0, h = 0;
    if (platform::GetWindowFrameSize(*GameForm, w, h)) {
      FrameWidth = w;
      FrameHeight = h;
    }
  }
}

void ApplyWindowStyle() {
  ApplyingStyle = true;
  if (GameForm) {
    if (Fullscreen) {
      platform::SetWindowFullscreen(*GameForm, true);
    } else {
      platform::SetWindowFullscreen(*GameForm, false);
      platform::SetWindowBordered(*GameForm, ShowBorder);
      platform::SetWindowResizable(*GameForm, ShowBorder && Sizeable);
      platform::SetWindowCaptionButtons(*GameForm, ShowIcons, ShowBorder && Sizeable);
      UpdateMinimumSize();
      platform::PlaceWindow(*GameForm, RememberedX, RememberedY, RememberedWidth, RememberedHeight);
    }
  }
  ApplyingStyle = false;
}

void Invalidate() {
  if (GameForm) PresentFrame();
}

// A fixed scale raises the remembered client size to the scaled region.
void RaiseToScaledRegion(int32_t& w, int32_t& h) {
  if (RegionScale <= 0) return;
  w = std::max(w, RoundToInt(RegionWidth * RegionScale));
  h = std::max(h, RoundToInt(RegionHeight * RegionScale));
}

void AdaptWindow(bool adapt) {
  if (RegionScale <= 0) return;
  int32_t sw = RoundToInt(RegionWidth * RegionScale), sh = RoundToInt(RegionHeight * RegionScale);
  if (adapt) SetWindowSize(sw, sh);
  else if (RememberedWidth < sw || RememberedHeight < sh)
    SetWindowSize(std::max(RememberedWidth, sw), std::max(RememberedHeight, sh));
}

bool Usable(int32_t view, bool byView) {
  if (view < 0 || view > 31) return false;
  const RViewMapping& m = ViewMappings[static_cast<size_t>(view)];
  if (!m.used) return false;
  return byView ? (m.wview != 0 && m.hview != 0) : (m.wport != 0 && m.hport != 0);
}

// The region point that shows room point (x, y) through a usable view.
void RoomToPort(const RViewMapping& m, double x, double y, double& px, double& py) {
  double dx = (x - m.xview) * m.wport / m.wview, dy = (y - m.yview) * m.hport / m.hview;
  if (std::fabs(m.angle) < 0.01) {
    px = m.xport + dx;
    py = m.yport + dy;
    return;
  }
  double ddx = dx - m.wport / 2, ddy = dy - m.hport / 2, t = m.angle * M_PI / 180;
  px = m.xport + m.wport / 2 + ddx * std::cos(t) + ddy * std::sin(t);
  py = m.yport + m.hport / 2 - ddx * std::sin(t) + ddy * std::cos(t);
}

}  // namespace

platform::SystemCursor SystemCursorOf(int32_t cursor) {
  using platform::SystemCursor;
  switch (cursor) {
    case -3: return SystemCursor::Crosshair;
    case -4: return SystemCursor::IBeam;
    case -6: return SystemCursor::SizeNESW;
    case -7: return SystemCursor::SizeNS;
    case -8: return SystemCursor::SizeNWSE;
    case -9: return SystemCursor::SizeWE;
    case -10: return SystemCursor::UpArrow;
    case -11: return SystemCursor::Wait;
    case -12: return SystemCursor::Drag;
    case -13:
    case -18: return SystemCursor::No;
    case -14: return SystemCursor::HSplit;
    case -15: return SystemCursor::VSplit;
    case -16: return SystemCursor::MultiDrag;
    case -17: return SystemCursor::SqlWait;
    case -19: return SystemCursor::WaitArrow;
    case -20: return SystemCursor::Help;
    case -21: return SystemCursor::Hand;
    case -22: return SystemCursor::SizeAll;
    default: return SystemCursor::Arrow;
  }
}

void InitGameWindow(platform::Form* form) {
  GameForm = form;
  if (form) form->Window();
  ApplyWindowStyle();
}

platform::Form* GetGameWindow() { return GameForm; }
uint32_t GetWindowId() { return GameForm ? platform::WindowId(*GameForm) : 0; }
bool GetWindowHasFocus() { return GameForm && platform::WindowHasInputFocus(*GameForm); }

void HandleGameWindowMessage(const platform::InputMessage& message) {
  if (!GameForm || message.window == 0 || message.window != platform::WindowId(*GameForm)) return;
  switch (message.kind) {
    case platform::InputKind::Exposed:
      PresentFrame();
      break;
    case platform::InputKind::Reshaped:
      StoreWindowRect();
      PresentFrame();
      break;
    default:
      break;
  }
}

void SetWindowVisible(bool visible) {
  if (GameForm) {
    if (visible) GameForm->Show();
    else GameForm->Hide();
  }
  StoreWindowRect();
}

bool GetWindowVisible() { return GameForm && platform::WindowShown(*GameForm); }

void SetWindowFullscreen(bool on) {
  if (on == Fullscreen) return;
  StoreWindowRect();
  Fullscreen = on;
  ApplyWindowStyle();
}

bool GetWindowFullscreen() { return Fullscreen; }

void SetWindowShowBorder(bool on) {
  StoreWindowRect();
  ShowBorder = on;
  ApplyWindowStyle();
}

bool GetWindowShowBorder() { return ShowBorder; }

void SetWindowShowIcons(bool on) {
  StoreWindowRect();
  ShowIcons = on;
  ApplyWindowStyle();
}

bool GetWindowShowIcons() { return ShowIcons; }

void SetWindowSizeable(bool on) {
  StoreWindowRect();
  Sizeable = on;
  ApplyWindowStyle();
}

bool GetWindowSizeable() { return Sizeable; }

void SetWindowStayOnTop(bool on) {
  StayOnTop = on;
  if (GameForm) platform::SetWindowAlwaysOnTop(*GameForm, on);
}

bool GetWindowStayOnTop() { return StayOnTop; }

void SetWindowCaption(const std::string& caption) {
  if (GameForm) GameForm->SetCaption(caption);
}

void GetWindowCaption(std::string& caption) { caption = GameForm ? GameForm->Caption() : ""; }

void SetWindowCursor(int32_t cursor) {
  WindowCursor = static_cast<int16_t>(cursor);
  platform::SetMouseCursor(WindowCursor != -1, SystemCursorOf(WindowCursor));
}

int32_t GetWindowCursor() { return WindowCursor; }

void SetWindowColor(int32_t color) {
  WindowColor = color;
  if (GameForm) GameForm->SetColor(static_cast<uint32_t>(color) & 0xFFFFFFu);
  Invalidate();
}

int32_t GetWindowColor() { return GameForm ? static_cast<int32_t>(GameForm->Color()) : WindowColor; }

void SetWindowPosition(int32_t x, int32_t y) {
  StoreWindowRect();
  RememberedX = x;
  RememberedY = y;
  ApplyWindowStyle();
}

void SetWindowSize(int32_t width, int32_t height) {
  StoreWindowRect();
  RaiseToScaledRegion(width, height);
  RememberedWidth = width;
  RememberedHeight = height;
  ApplyWindowStyle();
}

void SetWindowRectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
  StoreWindowRect();
  RaiseToScaledRegion(width, height);
  RememberedX = x;
  RememberedY = y;
  RememberedWidth = width;
  RememberedHeight = height;
  ApplyWindowStyle();
}

void CenterWindow() {
  int32_t cw, ch;
  ClientSize(cw, ch);
  SetWindowPosition((GetDisplayWidth() - cw) / 2, (GetDisplayHeight() - ch) / 2);
}

void ResetWindowToDefault() {
  int32_t w = RegionWidth, h = RegionHeight;
  if (RegionScale > 0) {
    w = RoundToInt(w * RegionScale);
    h = RoundToInt(h * RegionScale);
  }
  SetWindowRectangle((GetDisplayWidth() - w) / 2, (GetDisplayHeight() - h) / 2, w, h);
}

int32_t GetWindowX() {
  int32_t x, y;
  ClientOrigin(x, y);
  return x;
}

int32_t GetWindowY() {
  int32_t x, y;
  ClientOrigin(x, y);
  return y;
}

int32_t GetWindowWidth() {
  int32_t w, h;
  ClientSize(w, h);
  return w;
}

int32_t GetWindowHeight() {
  int32_t w, h;
  ClientSize(w, h);
  return h;
}

void SetWindowRegionSize(int32_t width, int32_t height, bool adapt) {
  if (width >= 1) RegionWidth = width;
  if (height >= 1) RegionHeight = height;
  UpdateMinimumSize();
  AdaptWindow(adapt);
  Invalidate();
}

void SetWindowRegionScale(double scale, bool adapt) {
  RegionScale = scale;
  UpdateMinimumSize();
  AdaptWindow(adapt);
  Invalidate();
}

int32_t GetWindowRegionWidth() { return RegionWidth; }
int32_t GetWindowRegionHeight() { return RegionHeight; }
double GetWindowRegionScale() { return RegionScale; }

void GetWindowRegionRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  int32_t cw, ch;
  ClientSize(cw, ch);
  if (RegionScale == 0) {
    x = y = 0;
    width = cw;
    height = ch;
    return;
  }
  double s = EffectiveScale(cw, ch);
  width = RoundToInt(RegionWidth * s);
  height = RoundToInt(RegionHeight * s);
  x = (cw - width) / 2;
  y = (ch - height) / 2;
}

void WindowToRegion(int32_t screenX, int32_t screenY, int32_t& rx, int32_t& ry) {
  int32_t ox, oy, cw, ch;
  ClientOrigin(ox, oy);
  ClientSize(cw, ch);
  double cx = screenX - ox, cy = screenY - oy;
  if (RegionScale == 0) {
    rx = RoundToInt(cx * RegionWidth / std::max(cw, 1));
    ry = RoundToInt(cy * RegionHeight / std::max(ch, 1));
    return;
  }
  double s = EffectiveScale(cw, ch);
  if (s == 0) {
    rx = ry = 0;
    return;
  }
  int32_t offX = (cw - RoundToInt(RegionWidth * s)) / 2, offY = (ch - RoundToInt(RegionHeight * s)) / 2;
  rx = RoundToInt((cx - offX) / s);
  ry = RoundToInt((cy - offY) / s);
}

void SetRegionMouse(int32_t rx, int32_t ry) {
  int32_t ox, oy, cw, ch;
  ClientOrigin(ox, oy);
  ClientSize(cw, ch);
  int32_t sx, sy;
  if (RegionScale == 0) {
    sx = ox + RoundToInt(static_cast<double>(rx) * cw / RegionWidth);
    sy = oy + RoundToInt(static_cast<double>(ry) * ch / RegionHeight);
  } else {
    double s = EffectiveScale(cw, ch);
    sx = ox + (cw / 2 - RoundToInt(RegionWidth * s) / 2) + RoundToInt(rx * s);
    sy = oy + (ch / 2 - RoundToInt(RegionHeight * s) / 2) + RoundToInt(ry * s);
  }
  SetScreenMouse(sx, sy);
}

int32_t GetWindowMouseX() {
  int32_t x, y, ox, oy;
  GetScreenMouse(x, y);
  ClientOrigin(ox, oy);
  return x - ox;
}

int32_t GetWindowMouseY() {
  int32_t x, y, ox, oy;
  GetScreenMouse(x, y);
  ClientOrigin(ox, oy);
  return y - oy;
}

void SetWindowMouse(int32_t x, int32_t y) {
  int32_t ox, oy;
  ClientOrigin(ox, oy);
  SetScreenMouse(ox + x, oy + y);
}

void WindowToView(int32_t view, int32_t screenX, int32_t screenY, int32_t& x, int32_t& y) {
  int32_t rx, ry;
  WindowToRegion(screenX, screenY, rx, ry);
  x = rx;
  y = ry;
  if (!Usable(view, false)) return;
  const RViewMapping& m = ViewMappings[static_cast<size_t>(view)];
  double dx = (rx - m.xport) * m.wview / m.wport, dy = (ry - m.yport) * m.hview / m.hport;
  if (std::fabs(m.angle) < 0.01) {
    x = RoundToInt(m.xview + dx);
    y = RoundToInt(m.yview + dy);
    return;
  }
  double ddx = dx - m.wview / 2, ddy = dy - m.hview / 2, t = -m.angle * M_PI / 180;
  x = RoundToInt(m.xview + m.wview / 2 + ddx * std::cos(t) + ddy * std::sin(t));
  y = RoundToInt(m.yview + m.hview / 2 - ddx * std::sin(t) + ddy * std::cos(t));
}

void WindowToViews(int32_t screenX, int32_t screenY, int32_t& x, int32_t& y) {
  if (ViewMappingCount == 0) {
    WindowToRegion(screenX, screenY, x, y);
    return;
  }
  for (int32_t i = 31; i >= 0; --i) {
    const RViewMapping& m = ViewMappings[static_cast<size_t>(i)];
    if (!m.used) continue;
    WindowToView(i, screenX, screenY, x, y);
    if (m.xview <= x && x < m.xview + m.wview && m.yview <= y && y < m.yview + m.hview) return;
  }
}

void MapRoomToPort(int32_t view, int32_t& px, int32_t& py, double x, double y) {
  px = RoundToInt(x);
  py = RoundToInt(y);
  if (!Usable(view, true)) return;
  double fx, fy;
  RoomToPort(ViewMappings[static_cast<size_t>(view)], x, y, fx, fy);
  px = RoundToInt(fx);
  py = RoundToInt(fy);
}

int32_t GetWindowViewMouseX(int32_t view) {
  int32_t mx, my, x, y;
  GetScreenMouse(mx, my);
  WindowToView(view, mx, my, x, y);
  return x;
}

int32_t GetWindowViewMouseY(int32_t view) {
  int32_t mx, my, x, y;
  GetScreenMouse(mx, my);
  WindowToView(view, mx, my, x, y);
  return y;
}

void SetWindowViewMouse(int32_t view, double x, double y) {
  if (!Usable(view, true)) return;
  double px, py;
  RoomToPort(ViewMappings[static_cast<size_t>(view)], x, y, px, py);
  SetRegionMouse(RoundToInt(px), RoundToInt(py));
}

int32_t GetWindowViewsMouseX() {
  int32_t mx, my, x, y;
  GetScreenMouse(mx, my);
  WindowToViews(mx, my, x, y);
  return x;
}

int32_t GetWindowViewsMouseY() {
  int32_t mx, my, x, y;
  GetScreenMouse(mx, my);
  WindowToViews(mx, my, x, y);
  return y;
}

void SetWindowViewsMouse(double x, double y) {
  for (int32_t i = 0; i < 32; ++i)
    if (ViewMappings[static_cast<size_t>(i)].used) {
      SetWindowViewMouse(i, x, y);
      return;
    }
  SetRegionMouse(RoundToInt(x), RoundToInt(y));
}

void RecordViewMapping(int32_t view, double xport, double yport, double wport, double hport, double xview,
                       double yview, double wview, double hview, double angle) {
  if (view < 0 || view > 31) return;
  RViewMapping& m = ViewMappings[static_cast<size_t>(view)];
  if (!m.used) ++ViewMappingCount;
  m = {true, xview, yview, wview, hview, xport, yport, wport, hport, angle};
}

void ClearViewMapping(int32_t view) {
  if (view < 0 || view > 31) return;
  RViewMapping& m = ViewMappings[static_cast<size_t>(view)];
  if (m.used) --ViewMappingCount;
  m.used = false;
}

void ClearViewMappings() {
  for (auto& m : ViewMappings) m.used = false;
  ViewMappingCount = 0;
}

int32_t GetViewMappingCount() { return ViewMappingCount; }

}  // namespace qv
