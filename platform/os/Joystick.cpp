/*
 * Reads joystick state and capabilities through SDL by polling, without an event loop. Both
 * queries get their handle from OpenJoystick, which keeps opened devices in a static table, so
 * repeated calls reuse them. Nothing here locks that table.
 */
#include "platform/os/Joystick.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>

namespace platform {

namespace {

// The result of the first attempt is kept, so a failed start is not tried again.
bool Started() {
  static bool tried = false, ok = false;
  if (!tried) {
    tried = true;
    ok = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  }
  return ok;
}

// Shifts SDL's signed range to start at 0: -32768 gives 0 and 32767 gives 65535. An axis the
// device lacks reads as centred.
uint32_t Axis(SDL_Joystick* j, int axis) {
  if (axis >= SDL_JoystickNumAxes(j)) return 32767;
  return static_cast<uint32_t>(static_cast<int32_t>(SDL_JoystickGetAxis(j, axis)) + 32768);
}

// The open joystick of that number, opened at its first use and again after it was
// unplugged; null when there is none.
SDL_Joystick* OpenJoystick(int id) {
  if (id < 1 || !Started()) return nullptr;
  static std::array<SDL_Joystick*, 16> open{};
  if (id > static_cast<int>(open.size())) return nullptr;
  // Without an event loop this call is what refreshes the attached flag and the values read
  // afterwards.
  SDL_JoystickUpdate();
  SDL_Joystick*& j = open[static_cast<size_t>(id - 1)];
  if (j && !SDL_JoystickGetAttached(j)) {
    SDL_JoystickClose(j);
    j = nullptr;
  }
  if (!j) {
    if (id > SDL_NumJoysticks()) return nullptr;
    // SDL counts devices from 0. A failed open leaves the slot null, so the next call tries again.
    j = SDL_JoystickOpen(id - 1);
  }
  return j;
}

}  // namespace

bool ReadJoystick(int id, JoystickState& state) {
  state = JoystickState{};
  SDL_Joystick* j = OpenJoystick(id);
  if (!j) return false;
  state.x = Axis(j, 0);
  state.y = Axis(j, 1);
  state.z = Axis(j, 2);
  state.r = Axis(j, 3);
  state.u = Axis(j, 4);
  state.v = Axis(j, 5);
  const int buttons = SDL_JoystickNumButtons(j);
  for (int b = 0; b < buttons && b < 32; ++b)
    if (SDL_JoystickGetButton(j, b)) state.buttons |= 1u << b;
  if (SDL_JoystickNumHats(j) > 0) {
    static const int kDegrees[16] = {-1, 0, 9000, 4500, 18000, -1, 13500, -1,
                                     27000, 31500, -1, -1, 22500, -1, -1, -1};
    // The hat's bits are up 1, right 2, down 4 and left 8: right with up is 3, which gives 4500.
    // Impossible pairs such as up with down give -1.
    state.pov = kDegrees[SDL_JoystickGetHat(j, 0) & 15];
  }
  return true;
}

bool ReadJoystickCapabilities(int id, JoystickCapabilities& caps) {
  caps = JoystickCapabilities{};
  SDL_Joystick* j = OpenJoystick(id);
  if (!j) return false;
  const char* name = SDL_JoystickName(j);
  caps.name = name ? std::string(name).substr(0, 32) : std::string();
  caps.axes = static_cast<uint32_t>(std::clamp(SDL_JoystickNumAxes(j), 0, 6));
  caps.buttons = static_cast<uint32_t>(std::clamp(SDL_JoystickNumButtons(j), 0, 32));
  caps.has_pov = SDL_JoystickNumHats(j) > 0;
  return true;
}

}  // namespace platform
