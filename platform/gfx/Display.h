// The primary display: its current mode, the modes it offers, and the mouse position in
// screen pixels. A 24-bit visual stored in 32-bit pixels counts as 32 bits. Needs SDL's
// video subsystem; without it every query fails.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::gfx {

// Whether the video system is running (displays, windows and the mouse can be asked).
bool VideoReady();

struct DisplaySettings {
  int32_t width, height, frequency, bitsPerPixel;
};

// The current mode of the primary display.
bool GetDisplaySettings(DisplaySettings& settings);

// Which of the offered modes a request names, values below 1 keeping the current mode's
// part: the first offered of that size and depth at the frequency asked for; without a
// frequency the first at the current frequency, else the first of that size. A mode of
// unknown frequency (0) answers any. -1 for none.
int ChooseDisplayMode(const std::vector<DisplaySettings>& offered, const DisplaySettings& current,
                      int32_t width, int32_t height, int32_t frequency, int32_t bitsPerPixel);

// Whether the current mode already is what a request asks for (values below 1: as now).
bool DisplayModeAnswers(const DisplaySettings& mode, int32_t width, int32_t height, int32_t frequency,
                        int32_t bitsPerPixel);

// Whether ChangeDisplaySettings would accept a request; changes nothing.
bool DisplayOffersMode(int32_t width, int32_t height, int32_t frequency, int32_t bitsPerPixel);

// Puts the primary display into the mode a request names (values below 1: as now). On an
// X server with RandR the primary output switches to one of the modes it offers; the
// server has one colour depth, so a request for another depth is refused. Elsewhere only
// a request that the current mode already answers succeeds. Refused: false, nothing
// changed.
bool ChangeDisplaySettings(int32_t width, int32_t height, int32_t frequency, int32_t bitsPerPixel);

// Back to the mode the display had before the first change: 0 on success (also when
// nothing was changed), -1 when the system refused. A changed mode is also put back when
// a signal ends the program at once (see Signals.h).
int32_t RestoreDisplaySettings();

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
