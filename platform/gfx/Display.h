// The primary display: its current mode, the modes it offers, and the mouse position in
// screen pixels. A 24-bit visual stored in 32-bit pixels counts as 32 bits. Needs SDL's
// video subsystem; without it every query fails.
#pragma once

#include <cstdint>

namespace platform::gfx {

// Whether the video system is running (displays, windows and the mouse can be asked).
bool VideoReady();

struct DisplaySettings {
  int32_t width, height, frequency, bitsPerPixel;
};

// The current mode of the primary display.
bool GetDisplaySettings(DisplaySettings& settings);

// Whether the primary display offers a mode. Values below 1 mean "as now".
bool DisplayOffersMode(int32_t width, int32_t height, int32_t frequency, int32_t bitsPerPixel);

// Changing the mode of the desktop is not something this platform lets a program do, so a
// request succeeds only when the display already is in the requested mode (values below 1
// meaning "as now"); everything else is refused and nothing changes.
bool ChangeDisplaySettings(int32_t width, int32_t height, int32_t frequency, int32_t bitsPerPixel);

// The mouse in screen pixels.
bool GetGlobalMouse(int32_t& x, int32_t& y);
void SetGlobalMouse(int32_t x, int32_t y);

// Bits per pixel of an SDL pixel format, 24 counted as 32.
int32_t DisplayBitsOfFormat(uint32_t sdlFormat);

}  // namespace platform::gfx

namespace platform::gfx {

// Waits for the start of the display's next refresh. The windowing system gives no
// blanking interrupt to wait on, so the wait runs to the next multiple of the refresh
// period (the display's frequency, 60 Hz when it reports none) on the monotonic clock.
void WaitForVerticalBlank();

}  // namespace platform::gfx
