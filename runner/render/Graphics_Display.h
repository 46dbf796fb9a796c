// The display mode: reading it, testing and changing it, and the mouse in screen pixels.
// Argument order of the four-value operations: width, height, frequency, colour depth;
// a value below 1 leaves that part of the mode as it is.
#pragma once

#include <cstdint>

namespace qv {

int32_t GetDisplayWidth();
int32_t GetDisplayHeight();
int32_t GetDisplayFrequency();
int32_t GetDisplayColorDepth();  // a 24-bit visual counts as 32

bool TestDisplayMode(int32_t width, int32_t height, int32_t frequency, int32_t colorDepth);
// This platform changes no desktop mode: a request succeeds only when the display is
// already in that mode; any other is refused and the run goes on in the current mode.
bool SetDisplayMode(int32_t width, int32_t height, int32_t frequency, int32_t colorDepth);
bool SetDisplaySize(int32_t width, int32_t height);
bool SetDisplayFrequency(int32_t frequency);
bool SetDisplayColorDepth(int32_t colorDepth);
// Back to the mode stored in the system's settings: as no mode is ever changed, 0
// (success) at once.
int32_t ResetDisplay();

int32_t GetDisplayMouseX();
int32_t GetDisplayMouseY();
void SetDisplayMouse(int32_t x, int32_t y);

}  // namespace qv
