// Control of a form's window for the game window's style and placement: position and
// client size, frame size, full screen, border, sizing, stay-on-top, visibility and
// focus, and the mouse cursor shape (the window events that move, size or uncover it
// come as the input messages Exposed and Reshaped, Input.h).
// Every call on a form whose window has not been made does nothing (getters: false).
#pragma once

#include <cstdint>

namespace platform {

class Form;

// The client area's top-left in screen pixels and its size.
bool GetWindowPosition(Form& form, int& x, int& y);
bool GetWindowClientSize(Form& form, int& width, int& height);
// The sizes the frame adds to the client area, both sides together.
bool GetWindowFrameSize(Form& form, int& width, int& height);
// Full screen over the whole desktop, without changing the display mode: through the
// window manager where one keeps windows in full screen, else the window made frameless
// and laid over the primary screen (leaving it, the caller sets the frame and place).
void SetWindowFullscreen(Form& form, bool on);
void SetWindowBordered(Form& form, bool on);
void SetWindowResizable(Form& form, bool on);
void SetWindowMinimumClientSize(Form& form, int width, int height);
// Client size (at least 1 x 1) and position.
void PlaceWindow(Form& form, int x, int y, int width, int height);
void SetWindowAlwaysOnTop(Form& form, bool on);
// The caption buttons of the bordered window, through the window manager
// (WindowManager.h, SetCaptionButtons).
void SetWindowCaptionButtons(Form& form, bool shown, bool sizeable);
bool WindowShown(Form& form);
bool WindowHasInputFocus(Form& form);
// The number that events name the window by; 0 without a window.
uint32_t WindowId(Form& form);

enum class SystemCursor {
  Arrow, Crosshair, IBeam, SizeNESW, SizeNS, SizeNWSE, SizeWE, Wait, No, WaitArrow, Hand, SizeAll,
  // Drawn by the platform layer (CursorPictures.h).
  UpArrow, Drag, HSplit, VSplit, MultiDrag, SqlWait, Help
};
// Shows the mouse cursor in the shape, or hides it. Nothing without the video system.
void SetMouseCursor(bool visible, SystemCursor shape);

}  // namespace platform
