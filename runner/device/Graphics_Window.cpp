/*
 * Holds the wanted state of the game window in one record, Window, and converts positions between
 * the screen, the client area, the drawing region and the room seen through views. Setters of
 * shape or place first call StoreWindowRect to take in where the window really is, then change
 * their field and let ApplyWindowStyle put the whole style on the form. Mouse reads go from the
 * screen through WindowToRegion and WindowToView; mouse moves come back through RoomToPort,
 * SetRegionMouse and SetScreenMouse. Without a form the setters still fill the record, and
 * position and size are answered from it.
 */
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

// Pairs a rectangle of the room (xview to hview) with the rectangle of the region that shows it
// (xport to hport). The angle is in degrees. An entry with used false counts as absent whatever
// its other fields hold.
struct RViewMapping {
  bool used = false;
  double xview = 0, yview = 0, wview = 0, hview = 0;
  double xport = 0, yport = 0, wport = 0, hport = 0;
  double angle = 0;
};

// The game window, its style, its remembered place and the drawing region in it, and
// the views mapped into that region: one record.
struct RWindowState {
  platform::Form* GameForm = nullptr;
  bool ShowBorder = true;
  bool ShowIcons = true;
  bool Fullscreen = false;
  bool Sizeable = true;
  bool StayOnTop = false;
  // Client area place and size of the window outside full screen. They are what ApplyWindowStyle
  // restores when full screen ends.
  int32_t RememberedX = 100, RememberedY = 100;
  int32_t RememberedWidth = 640, RememberedHeight = 480;
  int32_t FrameWidth = 8, FrameHeight = 32;
  // True while ApplyWindowStyle runs, so that a resize reported in the middle of it does not
  // overwrite the remembered rectangle.
  bool ApplyingStyle = false;
  int32_t RegionWidth = 640, RegionHeight = 480;
  // Above 0 it is a fixed scale. At 0 the region is stretched over the client area, each axis by
  // its own factor. Below 0 it takes the largest scale that fits and keeps the proportions.
  double RegionScale = 1.0;
  int32_t WindowColor = 0;
  int32_t WindowCursor = 0;
  std::array<RViewMapping, 32> ViewMappings{};
  // Must equal the number of used entries in ViewMappings; WindowToViews relies on it.
  int32_t ViewMappingCount = 0;

  // Everything back to its value at program start but the window itself.
  void Reset() {
    // The form is set aside because assigning a fresh record would clear the pointer.
    platform::Form* form = GameForm;
    *this = RWindowState();
    GameForm = form;
  }
};
RWindowState Window;

void ClientOrigin(int32_t& x, int32_t& y) {
  // The remembered place is the answer when there is no form to ask.
  int ix = Window.RememberedX, iy = Window.RememberedY;
  if (Window.GameForm) platform::GetWindowPosition(*Window.GameForm, ix, iy);
  x = ix;
  y = iy;
}

void ClientSize(int32_t& w, int32_t& h) {
  int iw = Window.RememberedWidth, ih = Window.RememberedHeight;
  if (Window.GameForm) platform::GetWindowClientSize(*Window.GameForm, iw, ih);
  w = iw;
  h = ih;
}

}  // namespace

void GetScreenMouse(int32_t& x, int32_t& y) {
  int mx = 0, my = 0;
  // A position set by automation takes precedence over the real mouse. It is relative to the
  // client area, so the window's origin is added.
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

// Moves both the real mouse and the automation one, so GetScreenMouse agrees whichever of them it
// reads.
void SetScreenMouse(int32_t x, int32_t y) {
  platform::gfx::SetGlobalMouse(x, y);
  int32_t ox, oy;
  ClientOrigin(ox, oy);
  platform::MoveAutomationMouse(x - ox, y - oy);
}

namespace {

// The scale in force for a client area: the fixed one, or the largest that fits.
double EffectiveScale(int32_t cw, int32_t ch) {
  if (Window.RegionScale > 0) return Window.RegionScale;
  // A region of 640 x 480 in a client area of 1280 x 720 gives min(2, 1.5) = 1.5. Callers deal
  // with a scale of 0 before coming here, and the region sizes stay at least 1, so the divisions
  // are sound.
  return std::min(static_cast<double>(cw) / Window.RegionWidth, static_cast<double>(ch) / Window.RegionHeight);
}

// In full screen the window keeps the screen's size whatever the region needs (a fixed
// scale's region larger than the screen is cut at its edges).
void UpdateMinimumSize() {
  if (!Window.GameForm) return;
  if (Window.RegionScale > 0 && !Window.Fullscreen)
    platform::SetWindowMinimumClientSize(*Window.GameForm, RoundToInt(Window.RegionWidth * Window.RegionScale),
                                         RoundToInt(Window.RegionHeight * Window.RegionScale));
  else
    platform::SetWindowMinimumClientSize(*Window.GameForm, 1, 1);
}

void StoreWindowRect() {
  // In full screen the window has the screen's size; storing that would lose the rectangle to
  // return to.
  if (Window.Fullscreen || Window.ApplyingStyle) return;
  ClientOrigin(Window.RememberedX, Window.RememberedY);
  ClientSize(Window.RememberedWidth, Window.RememberedHeight);
  if (Window.GameForm) {
    int w = 0, h = 0;
    if (platform::GetWindowFrameSize(*Window.GameForm, w, h)) {
      Window.FrameWidth = w;
      Window.FrameHeight = h;
    }
  }
}

// Puts the whole style on the form. In full screen the other settings only wait in the record and
// take hold when it ends.
void ApplyWindowStyle() {
  Window.ApplyingStyle = true;
  if (Window.GameForm) {
    if (Window.Fullscreen) {
      platform::SetWindowFullscreen(*Window.GameForm, true);
    } else {
      // Full screen is left first, and placing comes last, so that the remembered rectangle is
      // applied to a window that already has its final border and minimum size.
      platform::SetWindowFullscreen(*Window.GameForm, false);
      platform::SetWindowBordered(*Window.GameForm, Window.ShowBorder);
      // A window without a border is not resizable, whatever Sizeable says.
      platform::SetWindowResizable(*Window.GameForm, Window.ShowBorder && Window.Sizeable);
      platform::SetWindowCaptionButtons(*Window.GameForm, Window.ShowIcons, Window.ShowBorder && Window.Sizeable);
      UpdateMinimumSize();
      platform::PlaceWindow(*Window.GameForm, Window.RememberedX, Window.RememberedY, Window.RememberedWidth, Window.RememberedHeight);
    }
  }
  Window.ApplyingStyle = false;
}

void Invalidate() {
  // Draws the frame at once rather than marking the window for a later redraw.
  if (Window.GameForm) PresentFrame();
}

// A fixed scale raises the remembered client size to the scaled region.
void RaiseToScaledRegion(int32_t& w, int32_t& h) {
  if (Window.RegionScale <= 0) return;
  // With a region of 640 x 480 at scale 2, a wish for 800 x 1000 becomes 1280 x 1000.
  w = std::max(w, RoundToInt(Window.RegionWidth * Window.RegionScale));
  h = std::max(h, RoundToInt(Window.RegionHeight * Window.RegionScale));
}

// With adapt the window takes exactly the size of the scaled region and may shrink; without it the
// window only grows, in the dimension that is too small. Scales of 0 or below fit the region to
// the window, so nothing is resized.
void AdaptWindow(bool adapt) {
  if (Window.RegionScale <= 0) return;
  int32_t sw = RoundToInt(Window.RegionWidth * Window.RegionScale), sh = RoundToInt(Window.RegionHeight * Window.RegionScale);
  if (adapt) SetWindowSize(sw, sh);
  else if (Window.RememberedWidth < sw || Window.RememberedHeight < sh)
    SetWindowSize(std::max(Window.RememberedWidth, sw), std::max(Window.RememberedHeight, sh));
}

// byView names the sizes the caller is going to divide by: the view's when going from room to
// port, the port's when going from port to room. A zero there makes the view unusable.
bool Usable(int32_t view, bool byView) {
  if (view < 0 || view > 31) return false;
  const RViewMapping& m = Window.ViewMappings[static_cast<size_t>(view)];
  if (!m.used) return false;
  return byView ? (m.wview != 0 && m.hview != 0) : (m.wport != 0 && m.hport != 0);
}

// The region point that shows room point (x, y) through a usable view.
void RoomToPort(const RViewMapping& m, double x, double y, double& px, double& py) {
  // Scales the distance from the view's corner to port size: a view at 100, 320 wide, in a port
  // 640 wide puts x = 200 at 100 * 640 / 320 = 200 from the port's left.
  double dx = (x - m.xview) * m.wport / m.wview, dy = (y - m.yview) * m.hport / m.hview;
  if (std::fabs(m.angle) < 0.01) {
    px = m.xport + dx;
    py = m.yport + dy;
    return;
  }
  // Turns the scaled point about the port's centre. At 90 degrees a point 100 to the right of the
  // centre lands 100 above it.
  double ddx = dx - m.wport / 2, ddy = dy - m.hport / 2, t = m.angle * M_PI / 180;
  px = m.xport + m.wport / 2 + ddx * std::cos(t) + ddy * std::sin(t);
  py = m.yport + m.hport / 2 - ddx * std::sin(t) + ddy * std::cos(t);
}

}  // namespace

// Codes with no case of their own, such as 0, -1, -2 and -5, give the arrow.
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

// Border, button, sizing, place and full-screen settings made before this call take hold here, as
// until then they were only recorded. The pointer is kept but not owned.
void InitGameWindow(platform::Form* form) {
  Window.GameForm = form;
  if (form) form->Window();
  ApplyWindowStyle();
}

platform::Form* GetGameWindow() { return Window.GameForm; }
uint32_t GetWindowId() { return Window.GameForm ? platform::WindowId(*Window.GameForm) : 0; }
bool GetWindowHasFocus() { return Window.GameForm && platform::WindowHasInputFocus(*Window.GameForm); }

void HandleGameWindowMessage(const platform::InputMessage& message) {
  // Messages that belong to no window or to another window are ignored.
  if (!Window.GameForm || message.window == 0 || message.window != platform::WindowId(*Window.GameForm)) return;
  switch (message.kind) {
    case platform::InputKind::Exposed:
      PresentFrame();
      break;
    case platform::InputKind::Reshaped:
      // Takes in moves and resizes made by the user, so the next style change keeps them.
      StoreWindowRect();
      PresentFrame();
      break;
    default:
      break;
  }
}

void SetWindowVisible(bool visible) {
  if (Window.GameForm) {
    if (visible) Window.GameForm->Show();
    else Window.GameForm->Hide();
  }
  StoreWindowRect();
}

bool GetWindowVisible() { return Window.GameForm && platform::WindowShown(*Window.GameForm); }

void SetWindowFullscreen(bool on) {
  if (on == Window.Fullscreen) return;
  // Must come before the flag changes. On entering full screen it saves the window's rectangle; on
  // leaving, the flag is still set, so the call does nothing and the saved rectangle survives.
  StoreWindowRect();
  Window.Fullscreen = on;
  ApplyWindowStyle();
}

bool GetWindowFullscreen() { return Window.Fullscreen; }

void SetWindowShowBorder(bool on) {
  // Without this, ApplyWindowStyle would put the window back at an older remembered place.
  StoreWindowRect();
  Window.ShowBorder = on;
  ApplyWindowStyle();
}

bool GetWindowShowBorder() { return Window.ShowBorder; }

void SetWindowShowIcons(bool on) {
  StoreWindowRect();
  Window.ShowIcons = on;
  ApplyWindowStyle();
}

bool GetWindowShowIcons() { return Window.ShowIcons; }

void SetWindowSizeable(bool on) {
  StoreWindowRect();
  Window.Sizeable = on;
  ApplyWindowStyle();
}

bool GetWindowSizeable() { return Window.Sizeable; }

void SetWindowStayOnTop(bool on) {
  Window.StayOnTop = on;
  if (Window.GameForm) platform::SetWindowAlwaysOnTop(*Window.GameForm, on);
}

bool GetWindowStayOnTop() { return Window.StayOnTop; }

// The caption is held by the form alone, so one set before there is a form is dropped.
void SetWindowCaption(const std::string& caption) {
  if (Window.GameForm) Window.GameForm->SetCaption(caption);
}

void GetWindowCaption(std::string& caption) { caption = Window.GameForm ? Window.GameForm->Caption() : ""; }

void SetWindowCursor(int32_t cursor) {
  // Only the low 16 bits count, so 65535 becomes -1, the value that hides the cursor.
  Window.WindowCursor = static_cast<int16_t>(cursor);
  platform::SetMouseCursor(Window.WindowCursor != -1, SystemCursorOf(Window.WindowCursor));
}

int32_t GetWindowCursor() { return Window.WindowCursor; }

void SetWindowColor(int32_t color) {
  Window.WindowColor = color;
  // Passes the low 24 bits, the three colour bytes. GetWindowColor reads the form's colour back
  // when there is one, so higher bits do not return.
  if (Window.GameForm) Window.GameForm->SetColor(static_cast<uint32_t>(color) & 0xFFFFFFu);
  Invalidate();
}

int32_t GetWindowColor() { return Window.GameForm ? static_cast<int32_t>(Window.GameForm->Color()) : Window.WindowColor; }

void SetWindowPosition(int32_t x, int32_t y) {
  // Brings the remembered size up to date, so that moving the window does not resize it.
  StoreWindowRect();
  Window.RememberedX = x;
  Window.RememberedY = y;
  ApplyWindowStyle();
}

void SetWindowSize(int32_t width, int32_t height) {
  StoreWindowRect();
  // A size below the scaled region is raised before it is remembered, in step with the minimum
  // that UpdateMinimumSize sets.
  RaiseToScaledRegion(width, height);
  Window.RememberedWidth = width;
  Window.RememberedHeight = height;
  ApplyWindowStyle();
}

void SetWindowRectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
  StoreWindowRect();
  RaiseToScaledRegion(width, height);
  Window.RememberedX = x;
  Window.RememberedY = y;
  Window.RememberedWidth = width;
  Window.RememberedHeight = height;
  ApplyWindowStyle();
}

void CenterWindow() {
  int32_t cw, ch;
  ClientSize(cw, ch);
  // Centres the client area, not the frame: 640 x 480 on a 1920 x 1080 display goes to (640, 300).
  SetWindowPosition((GetDisplayWidth() - cw) / 2, (GetDisplayHeight() - ch) / 2);
}

// Changes the record alone; the form keeps its look until the style is next applied. The view
// mappings are cleared too.
void ResetWindowState() { Window.Reset(); }

// Restores only size and place. With a scale of 0 or below the region's unscaled size is used.
void ResetWindowToDefault() {
  int32_t w = Window.RegionWidth, h = Window.RegionHeight;
  if (Window.RegionScale > 0) {
    w = RoundToInt(w * Window.RegionScale);
    h = RoundToInt(h * Window.RegionScale);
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
  // A value below 1 leaves that dimension as it was, which keeps the region sizes fit to divide
  // by.
  if (width >= 1) Window.RegionWidth = width;
  if (height >= 1) Window.RegionHeight = height;
  UpdateMinimumSize();
  AdaptWindow(adapt);
  Invalidate();
}

void SetWindowRegionScale(double scale, bool adapt) {
  Window.RegionScale = scale;
  UpdateMinimumSize();
  AdaptWindow(adapt);
  Invalidate();
}

int32_t GetWindowRegionWidth() { return Window.RegionWidth; }
int32_t GetWindowRegionHeight() { return Window.RegionHeight; }
double GetWindowRegionScale() { return Window.RegionScale; }

// The region's place inside the client area. At scale 1 a 640 x 480 region in 800 x 600 starts at
// (80, 60). A fixed-scale region larger than the client area gets a negative start and is cut on
// both sides.
void GetWindowRegionRect(int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  int32_t cw, ch;
  ClientSize(cw, ch);
  if (Window.RegionScale == 0) {
    x = y = 0;
    width = cw;
    height = ch;
    return;
  }
  double s = EffectiveScale(cw, ch);
  width = RoundToInt(Window.RegionWidth * s);
  height = RoundToInt(Window.RegionHeight * s);
  x = (cw - width) / 2;
  y = (ch - height) / 2;
}

// The result is not clamped, so points outside the region give values below 0 or beyond its size.
void WindowToRegion(int32_t screenX, int32_t screenY, int32_t& rx, int32_t& ry) {
  int32_t ox, oy, cw, ch;
  ClientOrigin(ox, oy);
  ClientSize(cw, ch);
  double cx = screenX - ox, cy = screenY - oy;
  if (Window.RegionScale == 0) {
    // Each axis has its own factor: at 320 in a client width of 1280 a 640-wide region gives 160.
    // The lower bound of 1 covers a client area with no width.
    rx = RoundToInt(cx * Window.RegionWidth / std::max(cw, 1));
    ry = RoundToInt(cy * Window.RegionHeight / std::max(ch, 1));
    return;
  }
  double s = EffectiveScale(cw, ch);
  // Happens when the scale is fitted to a client area with a zero side; the divisions below could
  // not be done.
  if (s == 0) {
    rx = ry = 0;
    return;
  }
  int32_t offX = (cw - RoundToInt(Window.RegionWidth * s)) / 2, offY = (ch - RoundToInt(Window.RegionHeight * s)) / 2;
  rx = RoundToInt((cx - offX) / s);
  ry = RoundToInt((cy - offY) / s);
}

// Goes from region to screen. With the window at 100, a client width of 800 and a 640-wide region
// at scale 1, rx = 10 becomes 100 + 80 + 10 = 190.
void SetRegionMouse(int32_t rx, int32_t ry) {
  int32_t ox, oy, cw, ch;
  ClientOrigin(ox, oy);
  ClientSize(cw, ch);
  int32_t sx, sy;
  if (Window.RegionScale == 0) {
    sx = ox + RoundToInt(static_cast<double>(rx) * cw / Window.RegionWidth);
    sy = oy + RoundToInt(static_cast<double>(ry) * ch / Window.RegionHeight);
  } else {
    double s = EffectiveScale(cw, ch);
    sx = ox + (cw / 2 - RoundToInt(Window.RegionWidth * s) / 2) + RoundToInt(rx * s);
    sy = oy + (ch / 2 - RoundToInt(Window.RegionHeight * s) / 2) + RoundToInt(ry * s);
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
  // The plain region point stands as the result when the view cannot be used.
  x = rx;
  y = ry;
  if (!Usable(view, false)) return;
  const RViewMapping& m = Window.ViewMappings[static_cast<size_t>(view)];
  double dx = (rx - m.xport) * m.wview / m.wport, dy = (ry - m.yport) * m.hview / m.hport;
  if (std::fabs(m.angle) < 0.01) {
    x = RoundToInt(m.xview + dx);
    y = RoundToInt(m.yview + dy);
    return;
  }
  // The scaled offset is turned about the view's centre by the negated angle, the opposite way to
  // RoomToPort.
  double ddx = dx - m.wview / 2, ddy = dy - m.hview / 2, t = -m.angle * M_PI / 180;
  x = RoundToInt(m.xview + m.wview / 2 + ddx * std::cos(t) + ddy * std::sin(t));
  y = RoundToInt(m.yview + m.hview / 2 - ddx * std::sin(t) + ddy * std::cos(t));
}

void WindowToViews(int32_t screenX, int32_t screenY, int32_t& x, int32_t& y) {
  if (Window.ViewMappingCount == 0) {
    WindowToRegion(screenX, screenY, x, y);
    return;
  }
  // Higher views are tried first, and the first whose room rectangle holds the point wins. When
  // none does, x and y keep the result of the lowest used view. The count above is not 0, so at
  // least one view has set them.
  for (int32_t i = 31; i >= 0; --i) {
    const RViewMapping& m = Window.ViewMappings[static_cast<size_t>(i)];
    if (!m.used) continue;
    WindowToView(i, screenX, screenY, x, y);
    if (m.xview <= x && x < m.xview + m.wview && m.yview <= y && y < m.yview + m.hview) return;
  }
}

// Gives a point of the region, not of the screen. For an unusable view it is the rounded room
// point itself.
void MapRoomToPort(int32_t view, int32_t& px, int32_t& py, double x, double y) {
  px = RoundToInt(x);
  py = RoundToInt(y);
  if (!Usable(view, true)) return;
  double fx, fy;
  RoomToPort(Window.ViewMappings[static_cast<size_t>(view)], x, y, fx, fy);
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
  // For an unusable view the mouse stays where it is.
  if (!Usable(view, true)) return;
  double px, py;
  RoomToPort(Window.ViewMappings[static_cast<size_t>(view)], x, y, px, py);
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
  // Takes the lowest used view, whether or not it shows the point. With no view in use the point
  // is taken as a region position.
  for (int32_t i = 0; i < 32; ++i)
    if (Window.ViewMappings[static_cast<size_t>(i)].used) {
      SetWindowViewMouse(i, x, y);
      return;
    }
  SetRegionMouse(RoundToInt(x), RoundToInt(y));
}

void RecordViewMapping(int32_t view, double xport, double yport, double wport, double hport, double xview,
                       double yview, double wview, double hview, double angle) {
  if (view < 0 || view > 31) return;
  RViewMapping& m = Window.ViewMappings[static_cast<size_t>(view)];
  // Recording a view again replaces its mapping without counting it twice.
  if (!m.used) ++Window.ViewMappingCount;
  // The fields are filled in the record's order, view before port, while the parameters come port
  // first.
  m = {true, xview, yview, wview, hview, xport, yport, wport, hport, angle};
}

void ClearViewMapping(int32_t view) {
  if (view < 0 || view > 31) return;
  RViewMapping& m = Window.ViewMappings[static_cast<size_t>(view)];
  // Counted down only for a view in use, so clearing it twice leaves the count right.
  if (m.used) --Window.ViewMappingCount;
  m.used = false;
}

void ClearViewMappings() {
  for (auto& m : Window.ViewMappings) m.used = false;
  Window.ViewMappingCount = 0;
}

int32_t GetViewMappingCount() { return Window.ViewMappingCount; }

}  // namespace qv
