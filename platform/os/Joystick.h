// Joysticks through SDL, numbered from 1 in the order SDL finds them. The position query
// gives the axes as 0..65535 (the middle at 32767 or 32768) and the buttons as bits.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct JoystickState {
  uint32_t x = 32767, y = 32767, z = 32767, r = 32767, u = 32767, v = 32767;
  uint32_t buttons = 0;  // bit k: button k + 1 held
  int pov = -1;          // point of view in hundredths of degrees, -1 centred or none
};

// The joystick's state now; false when there is no such joystick (the joystick
// subsystem is started at the first call).
bool ReadJoystick(int id, JoystickState& state);

struct JoystickCapabilities {
  std::string name;      // the product name, at most 32 characters
  uint32_t axes = 0;     // axes in use (at most 6 are reported in the state)
  uint32_t buttons = 0;  // at most 32
  bool has_pov = false;  // a point-of-view hat
};

// What the joystick offers; false when there is no such joystick.
bool ReadJoystickCapabilities(int id, JoystickCapabilities& caps);

}  // namespace platform
