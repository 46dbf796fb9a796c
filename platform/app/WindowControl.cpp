/*
 * Puts requests about a form's window into SDL calls. Functions that take a Form first turn it
 * into its SDL window through Handle and quit when there is none, and nothing is remembered for a
 * window made later. Full screen and the caption buttons also depend on the window manager, which
 * WindowManager.h deals with. The mouse cursor belongs to no form: SetMouseCursor makes a new SDL
 * cursor for each shape it shows and holds it in CurrentShape until the next one has taken over.
 */
#include "platform/app/WindowControl.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/app/App.h"
#include "platform/app/CursorPictures.h"
#include "platform/app/Form.h"
#include "platform/app/WindowManager.h"

namespace platform {

namespace {

SDL_Window* Handle(Form& form) { return form.HasWindow() ? form.Window() : nullptr; }

// Shapes without an SDL counterpart (UpArrow, Drag, Help and the like) end as the arrow.
// SetMouseCursor comes here only when DrawnCursor has no picture for the shape.
SDL_SystemCursor ShapeOf(SystemCursor shape) {
  switch (shape) {
    case SystemCursor::Crosshair: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case SystemCursor::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case SystemCursor::SizeNESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case SystemCursor::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case SystemCursor::SizeNWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case SystemCursor::SizeWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case SystemCursor::Wait: return SDL_SYSTEM_CURSOR_WAIT;
    case SystemCursor::No: return SDL_SYSTEM_CURSOR_NO;
    case SystemCursor::WaitArrow: return SDL_SYSTEM_CURSOR_WAITARROW;
    case SystemCursor::Hand: return SDL_SYSTEM_CURSOR_HAND;
    case SystemCursor::SizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

// A monochrome cursor of the picture; null when SDL cannot make one.
SDL_Cursor* MakeDrawnCursor(const CursorPicture& picture) {
  constexpr int kSize = 32;
  uint8_t data[kSize * kSize / 8] = {}, mask[kSize * kSize / 8] = {};
  // Rows and columns past 32 are cut off; a smaller picture leaves the rest of both bit maps zero,
  // which is transparent.
  for (size_t y = 0; y < picture.rows.size() && y < kSize; ++y)
    for (size_t x = 0; x < picture.rows[y].size() && x < kSize; ++x) {
      const char c = picture.rows[y][x];
      // One bit per pixel, leftmost pixel in the highest bit: x = 10, y = 3 gives byte 3 * 32 / 8
      // + 1 = 13 and bit 0x80 >> 2 = 0x20.
      const size_t byte = y * kSize / 8 + x / 8;
      const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
      // SDL reads data and mask together: both set is black ('#'), mask alone is white ('.'),
      // neither is transparent.
      if (c == '#') data[byte] |= bit;
      if (c == '#' || c == '.') mask[byte] |= bit;
    }
  return SDL_CreateCursor(data, mask, kSize, kSize, picture.hot_x, picture.hot_y);
}

// The shape last set; SDL keeps using it until it is replaced, so it lives until then.
SDL_Cursor* CurrentShape = nullptr;

}  // namespace

bool GetWindowPosition(Form& form, int& x, int& y) {
  SDL_Window* w = Handle(form);
  if (!w) return false;
  SDL_GetWindowPosition(w, &x, &y);
  return true;
}

bool GetWindowClientSize(Form& form, int& width, int& height) {
  SDL_Window* w = Handle(form);
  if (!w) return false;
  SDL_GetWindowSize(w, &width, &height);
  return true;
}

bool GetWindowFrameSize(Form& form, int& width, int& height) {
  SDL_Window* w = Handle(form);
  int top = 0, left = 0, bottom = 0, right = 0;
  // SDL answers non-zero when it cannot tell the frame's size; width and height then keep the
  // caller's values.
  if (!w || SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) != 0) return false;
  width = left + right;
  height = top + bottom;
  return true;
}

void SetWindowFullscreen(Form& form, bool on) {
  SDL_Window* w = Handle(form);
  if (!w) return;
  // Leaving full screen needs no manager check, so it takes this branch whatever the manager does.
  if (!on || ManagerKeepsFullscreen(w)) {
    SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return;
  }
  // No manager to do it: the window itself, without a frame, over the whole primary
  // screen in its current mode. Leaving full screen is then the caller placing it again.
  SDL_SetWindowFullscreen(w, 0);
  SDL_SetWindowBordered(w, SDL_FALSE);
  // A minimum larger than the screen would hold back the size set next, so it is lifted first; it
  // is not put back here.
  SDL_SetWindowMinimumSize(w, 1, 1);
  SDL_SetWindowSize(w, App().ScreenWidth(), App().ScreenHeight());
  SDL_SetWindowPosition(w, 0, 0);
  SDL_RaiseWindow(w);
}

void SetWindowBordered(Form& form, bool on) {
  if (SDL_Window* w = Handle(form)) SDL_SetWindowBordered(w, on ? SDL_TRUE : SDL_FALSE);
}

void SetWindowResizable(Form& form, bool on) {
  if (SDL_Window* w = Handle(form)) SDL_SetWindowResizable(w, on ? SDL_TRUE : SDL_FALSE);
}

void SetWindowCaptionButtons(Form& form, bool shown, bool sizeable) {
  if (SDL_Window* w = Handle(form)) SetCaptionButtons(w, shown, sizeable);
}

void SetWindowMinimumClientSize(Form& form, int width, int height) {
  // SDL refuses a minimum of zero or less, so such values become 1.
  if (SDL_Window* w = Handle(form)) SDL_SetWindowMinimumSize(w, std::max(1, width), std::max(1, height));
}

void PlaceWindow(Form& form, int x, int y, int width, int height) {
  SDL_Window* w = Handle(form);
  if (!w) return;
  SDL_SetWindowSize(w, std::max(1, width), std::max(1, height));
  SDL_SetWindowPosition(w, x, y);
}

void SetWindowAlwaysOnTop(Form& form, bool on) {
  if (SDL_Window* w = Handle(form)) SDL_SetWindowAlwaysOnTop(w, on ? SDL_TRUE : SDL_FALSE);
}

bool WindowShown(Form& form) {
  SDL_Window* w = Handle(form);
  return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) != 0;
}

bool WindowHasInputFocus(Form& form) {
  SDL_Window* w = Handle(form);
  return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

uint32_t WindowId(Form& form) {
  SDL_Window* w = Handle(form);
  return w ? SDL_GetWindowID(w) : 0;
}

void SetMouseCursor(bool visible, SystemCursor shape) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (!visible) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_ShowCursor(SDL_ENABLE);
  const CursorPicture* picture = DrawnCursor(shape);
  SDL_Cursor* made = picture ? MakeDrawnCursor(*picture) : SDL_CreateSystemCursor(ShapeOf(shape));
  // When no cursor could be made, the previous shape stays in use and stays owned by CurrentShape.
  if (!made) return;
  // The new cursor goes in before the old one is freed, because freeing the cursor in use makes
  // SDL fall back to its default one.
  SDL_SetCursor(made);
  if (CurrentShape) SDL_FreeCursor(CurrentShape);
  CurrentShape = made;
}

}  // namespace platform
