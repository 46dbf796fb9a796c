#include "platform/app/Keyboard.h"

#include <SDL2/SDL.h>

#include "platform/app/Input.h"

namespace platform {

namespace {

constexpr int VK_NUMLOCK = 144;

int VirtualKeyOfScancode(int scancode, uint16_t modifiers) {
  const auto sc = static_cast<SDL_Scancode>(scancode);
  return VirtualKeyFromSDL(SDL_GetKeyFromScancode(sc), scancode, modifiers);
}

// The first scancode whose key has the virtual-key number (with Num Lock on, so that the
// keypad gives its digits); SDL_SCANCODE_UNKNOWN for none.
SDL_Scancode ScancodeOfVirtualKey(int virtualKey) {
  if (virtualKey <= 0 || virtualKey > 255) return SDL_SCANCODE_UNKNOWN;
  for (int sc = SDL_SCANCODE_A; sc < SDL_NUM_SCANCODES; ++sc)
    if (VirtualKeyOfScancode(sc, KMOD_NUM) == virtualKey) return static_cast<SDL_Scancode>(sc);
  return SDL_SCANCODE_UNKNOWN;
}

}  // namespace

bool KeyIsDown(int virtualKey) {
  if (virtualKey <= 0 || virtualKey > 255) return false;
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  if (!state) return false;
  const auto modifiers = static_cast<uint16_t>(SDL_GetModState());
  for (int sc = SDL_SCANCODE_A; sc < count && sc < SDL_NUM_SCANCODES; ++sc)
    if (state[sc] && VirtualKeyOfScancode(sc, modifiers) == virtualKey) return true;
  return false;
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
  SDL_SetModState(static_cast<SDL_Keymod>(SDL_GetModState() ^ KMOD_NUM));
}

}  // namespace platform
