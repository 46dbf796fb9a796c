#include "platform/app/Keyboard.h"

#include <SDL2/SDL.h>

#include "platform/app/Input.h"
#include "platform/app/WindowManager.h"

namespace platform {

namespace {

constexpr int VK_NUMLOCK = 144;

// The keys as the program's own events have them: held, and gone down since the last
// query of the key. SDL's own table follows only the keyboard's events, so the keys
// the program makes up (and the automation seam's) are kept here, as the system keeps
// the keys any program sends.
struct NotedKeys {
  bool held[SDL_NUM_SCANCODES] = {};
  bool pressed[SDL_NUM_SCANCODES] = {};
  // The mouse buttons by SDL's numbers 1 to 5, the same way.
  bool button_held[6] = {};
  bool button_pressed[6] = {};
};

NotedKeys& Noted() {
  static NotedKeys keys;
  return keys;
}

int VirtualKeyOfScancode(int scancode, uint16_t modifiers) {
  const auto sc = static_cast<SDL_Scancode>(scancode);
  return VirtualKeyFromSDL(SDL_GetKeyFromScancode(sc), scancode, modifiers);
}

// The number that names one side's Shift, Ctrl or Alt key alone (left 160, 162, 164;
// right 161, 163, 165); 0 for every other key. The window's key events give both sides
// the shared number (16, 17, 18), but the key's own state answers to either.
int SideVirtualKeyOfScancode(int scancode) {
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT: return 160;
    case SDL_SCANCODE_RSHIFT: return 161;
    case SDL_SCANCODE_LCTRL: return 162;
    case SDL_SCANCODE_RCTRL: return 163;
    case SDL_SCANCODE_LALT: return 164;
    case SDL_SCANCODE_RALT: return 165;
    default: return 0;
  }
}

bool ScancodeHasVirtualKey(int scancode, uint16_t modifiers, int virtualKey) {
  return VirtualKeyOfScancode(scancode, modifiers) == virtualKey || SideVirtualKeyOfScancode(scancode) == virtualKey;
}

// The mouse button that a virtual-key number names (1 left, 2 right, 4 middle, 5 and 6
// the two extra buttons), as SDL numbers it; 0 for a number that names no button.
int ButtonOfVirtualKey(int virtualKey) {
  switch (virtualKey) {
    case 1: return SDL_BUTTON_LEFT;
    case 2: return SDL_BUTTON_RIGHT;
    case 4: return SDL_BUTTON_MIDDLE;
    case 5: return SDL_BUTTON_X1;
    case 6: return SDL_BUTTON_X2;
    default: return 0;
  }
}

// The button's own state, wherever the pointer is, as KeyIsDown answers for a key.
bool ButtonIsDown(int button) {
  NotedKeys& noted = Noted();
  const bool physical = (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON(button)) != 0;
  const bool down = physical || noted.button_held[button] || noted.button_pressed[button];
  noted.button_pressed[button] = false;
  return down;
}

// The first scancode whose key has the virtual-key number (with Num Lock on, so that the
// keypad gives its digits); SDL_SCANCODE_UNKNOWN for none.
SDL_Scancode ScancodeOfVirtualKey(int virtualKey) {
  if (virtualKey <= 0 || virtualKey > 255) return SDL_SCANCODE_UNKNOWN;
  for (int sc = SDL_SCANCODE_A; sc < SDL_NUM_SCANCODES; ++sc)
    if (ScancodeHasVirtualKey(sc, KMOD_NUM, virtualKey)) return static_cast<SDL_Scancode>(sc);
  return SDL_SCANCODE_UNKNOWN;
}

}  // namespace

void NoteKeyEvent(const SDL_Event& event) {
  if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
    const int b = event.button.button;
    if (b < SDL_BUTTON_LEFT || b > SDL_BUTTON_X2) return;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    Noted().button_held[b] = down;
    if (down) Noted().button_pressed[b] = true;
    return;
  }
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
  const int sc = event.key.keysym.scancode;
  if (sc <= SDL_SCANCODE_UNKNOWN || sc >= SDL_NUM_SCANCODES) return;
  const bool down = event.type == SDL_KEYDOWN;
  Noted().held[sc] = down;
  if (down) Noted().pressed[sc] = true;
}

bool KeyIsDown(int virtualKey) {
  if (virtualKey <= 0 || virtualKey > 255) return false;
  if (const int button = ButtonOfVirtualKey(virtualKey)) return ButtonIsDown(button);
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  const auto modifiers = static_cast<uint16_t>(SDL_GetModState());
  NotedKeys& noted = Noted();
  bool down = false;
  for (int sc = SDL_SCANCODE_A; sc < SDL_NUM_SCANCODES; ++sc) {
    const bool physical = state && sc < count && state[sc];
    if (!physical && !noted.held[sc] && !noted.pressed[sc]) continue;
    if (!ScancodeHasVirtualKey(sc, modifiers, virtualKey)) continue;
    // A press seen by this query is not seen again by the next.
    noted.pressed[sc] = false;
    down = true;
  }
  return down;
}

bool NumLockOn() {
  if ((SDL_GetModState() & KMOD_NUM) == 0) return false;
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  return !(state && SDL_SCANCODE_NUMLOCKCLEAR < count && state[SDL_SCANCODE_NUMLOCKCLEAR]);
}

bool PostKeyEvent(uint32_t window, int virtualKey, bool down) {
  const SDL_Scancode scancode = ScancodeOfVirtualKey(virtualKey);
  if (scancode == SDL_SCANCODE_UNKNOWN) return false;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.timestamp = SDL_GetTicks();
  e.key.windowID = window;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  e.key.keysym.mod = KMOD_NUM;
  return SDL_PushEvent(&e) > 0;
}

void ToggleNumLock(uint32_t window) {
  PostKeyEvent(window, VK_NUMLOCK, true);
  PostKeyEvent(window, VK_NUMLOCK, false);
  const auto mods = static_cast<SDL_Keymod>(SDL_GetModState() ^ KMOD_NUM);
  SDL_SetModState(mods);
  if (SDL_Window* w = SDL_GetWindowFromID(window)) LockServerNumLock(w, (mods & KMOD_NUM) != 0);
}

}  // namespace platform
