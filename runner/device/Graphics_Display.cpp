/*
 * Reads the current display mode and changes it by passing requests on to the platform layer.
 * Nothing is cached here: each getter reads the whole mode afresh and returns one part of it. The
 * setters for a single part go through SetDisplayMode with zeros for the rest, and the mouse
 * getters fetch both coordinates and drop one.
 */
#include "runner/device/Graphics_Display.h"

#include "platform/gfx/Display.h"
#include "runner/device/Graphics_Window.h"

namespace qv {

namespace {

platform::gfx::DisplaySettings Current() {
  // Zeros first, so that the getters return 0 if the platform call fills nothing in.
  platform::gfx::DisplaySettings s{0, 0, 0, 0};
  platform::gfx::GetDisplaySettings(s);
  return s;
}

}  // namespace

int32_t GetDisplayWidth() { return Current().width; }
int32_t GetDisplayHeight() { return Current().height; }
int32_t GetDisplayFrequency() { return Current().frequency; }
int32_t GetDisplayColorDepth() { return Current().bitsPerPixel; }

bool TestDisplayMode(int32_t width, int32_t height, int32_t frequency, int32_t colorDepth) {
  return platform::gfx::DisplayOffersMode(width, height, frequency, colorDepth);
}

bool SetDisplayMode(int32_t width, int32_t height, int32_t frequency, int32_t colorDepth) {
  return platform::gfx::ChangeDisplaySettings(width, height, frequency, colorDepth);
}

bool SetDisplaySize(int32_t width, int32_t height) { return SetDisplayMode(width, height, 0, 0); }
bool SetDisplayFrequency(int32_t frequency) { return SetDisplayMode(0, 0, frequency, 0); }
bool SetDisplayColorDepth(int32_t colorDepth) { return SetDisplayMode(0, 0, 0, colorDepth); }

int32_t ResetDisplay() { return platform::gfx::RestoreDisplaySettings(); }

int32_t GetDisplayMouseX() {
  int32_t x = 0, y = 0;
  GetScreenMouse(x, y);
  return x;
}

int32_t GetDisplayMouseY() {
  int32_t x = 0, y = 0;
  GetScreenMouse(x, y);
  return y;
}

void SetDisplayMouse(int32_t x, int32_t y) { SetScreenMouse(x, y); }

}  // namespace qv
