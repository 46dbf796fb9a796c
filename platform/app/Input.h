// Keyboard and mouse input of the windows, in the runner's terms: SDL's key events as
// the system's virtual-key numbers (0..255), typed text as 8-bit Windows-1252
// characters, mouse buttons as 1 left, 2 right, 3 middle.
//
// The automation seam for input: when the environment variable QV_INPUT names a file,
// each of its lines "STEP EVENT ARGS" is posted to the message queue as the SDL event
// it describes once PostAutomationInput is called with a step of at least STEP (the
// main loop calls it with the number of the step about to run, just before it lets the
// window messages run). Events:
//   keydown NAME / keyup NAME    a key by its SDL key name ("A", "Left", "Space", "F1",
//                                "Escape", "Return", "Backspace", "Keypad 5")
//   text TEXT                    typed text (UTF-8, the rest of the line; long text
//                                comes in several text events, as SDL sends it)
//   mousemove X Y                the mouse to (X, Y) in the game window's client area
//   mousedown BUTTON / mouseup BUTTON   left, right or middle
//   wheel up / wheel down
//   close                        the game window's close button
// Lines are posted in file order; empty lines and lines starting with # are skipped; a
// line that does not read is reported once on standard error and skipped. While game
// code waits for a key or a click, the lines of the next step are posted at once.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os/CodePage.h"  // typed text becomes Windows-1252 through it

union SDL_Event;

namespace platform {

// Exposed and Reshaped are the window's own messages (shown again; moved or resized),
// handed out with its input by the message loop.
enum class InputKind {
  None, KeyDown, KeyUp, Text, MouseDown, MouseUp, MouseMove, WheelUp, WheelDown, Close, Exposed, Reshaped
};

struct InputMessage {
  InputKind kind = InputKind::None;
  uint32_t window = 0;  // SDL window id, 0 when the event names none
  int key = 0;          // KeyDown, KeyUp: virtual-key number (0 when the key has none)
  int button = 0;       // MouseDown, MouseUp: 1 left, 2 right, 3 middle
  int x = 0, y = 0;     // MouseDown, MouseUp, MouseMove: where the mouse is (went) in the
                        // window's client area
  std::string text;     // Text, and the character a KeyDown types of itself (backspace,
                        // tab, return, escape): Windows-1252 characters
};

// The message an SDL event stands for; false (kind None) for events that are not input.
bool TranslateInputEvent(const SDL_Event& event, InputMessage& message);
// The window message an SDL event stands for (Exposed, Reshaped); false for others.
bool TranslateWindowEvent(const SDL_Event& event, InputMessage& message);

// The virtual-key number of an SDL key (keycode, scancode and modifier state); 0 when
// the key has none.
int VirtualKeyFromSDL(int32_t keycode, int32_t scancode, uint16_t modifiers);

// Posts the seam's events of every line whose step is at most step and that was not
// posted yet. Without QV_INPUT nothing happens.
void PostAutomationInput(int64_t step);

// For a wait for input inside a step (keyboard_wait, mouse_wait), where no later step
// comes to post the next lines: posts the lines of the earliest step not posted yet, at
// once. False when there is none left (or no QV_INPUT).
bool PostNextAutomationInput();

// The mouse position the seam last set (client coordinates of the game window); false
// while the seam has set none, and then the system's position holds.
bool AutomationMousePosition(int& x, int& y);
// While the seam drives the mouse, a move of the pointer by the program itself (to client
// position x, y) moves the seam's pointer, the system's pointer not being the one shown.
void MoveAutomationMouse(int x, int y);

}  // namespace platform
