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

// Whether SetDisplayMode would accept the request; changes nothing.
bool TestDisplayMode(int32_t width, int32_t height, int32_t frequency, int32_t colorDepth);
// Switches the display to a mode it offers. The device is not touched: callers that
// change the mode while it exists reset it next. False when the system refuses the mode
// (on an X server, any colour depth but the server's own), and nothing changes.
bool SetDisplayMode(int32_t width, int32_t height, int32_t frequency, int32_t colorDepth);
bool SetDisplaySize(int32_t width, int32_t height);
bool SetDisplayFrequency(int32_t frequency);
bool SetDisplayColorDepth(int32_t colorDepth);
// Back to the mode the display had when the runner started: 0 on success (also when the
// mode was never changed), -1 when the system refused. The runner calls it when it ends.
int32_t ResetDisplay();

int32_t GetDisplayMouseX();
int32_t GetDisplayMouseY();
void SetDisplayMouse(int32_t x, int32_t y);

}  // namespace qv
