#include "platform/gfx/Display.h"

#include <SDL2/SDL.h>

namespace platform::gfx {

bool VideoReady() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

namespace {

bool Matches(const DisplaySettings& mode, int32_t w, int32_t h, int32_t f, int32_t bpp) {
  return (w < 1 || mode.width == w) && (h < 1 || mode.height == h) &&
         (f < 1 || mode.frequency == f || mode.frequency == 0) && (bpp < 1 || mode.bitsPerPixel == bpp);
}

}  // namespace

int32_t DisplayBitsOfFormat(uint32_t sdlFormat) {
  // A 24-bit visual is drawn through 32-bit buffers, packed or not.
  int bits = SDL_BITSPERPIXEL(sdlFormat);
  return bits == 24 ? 32 : bits;
}

bool GetDisplaySettings(DisplaySettings& s) {
  SDL_DisplayMode m;
  if (!VideoReady() || SDL_GetCurrentDisplayMode(0, &m) != 0) return false;
  s = {m.w, m.h, m.refresh_rate, DisplayBitsOfFormat(m.format)};
  return true;
}

bool DisplayOffersMode(int32_t width, int32_t height, int32_t frequency, int32_t bitsPerPixel) {
  DisplaySettings current;
  if (!GetDisplaySettings(current)) return false;
  if (Matches(current, width, height, frequency, bitsPerPixel)) return true;
  int n = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
    DisplaySettings s{m.w, m.h, m.refresh_rate, DisplayBitsOfFormat(m.format)};
    // Values left out keep the current mode's.
    int32_t w = width < 1 ? current.width : width, h = height < 1 ? current.height : height;
    int32_t f = frequency < 1 ? 0 : frequency, b = bitsPerPixel < 1 ? current.bitsPerPixel : bitsPerPixel;
    if (Matches(s, w, h, f, b)) return true;
  }
  return false;
}

bool ChangeDisplaySettings(int32_t width, int32_t height, int32_t frequency, int32_t bitsPerPixel) {
  DisplaySettings current;
  if (!GetDisplaySettings(current)) return false;
  return Matches(current, width, height, frequency, bitsPerPixel);
}

bool GetGlobalMouse(int32_t& x, int32_t& y) {
  if (!VideoReady()) {
    x = y = 0;
    return false;
  }
  int mx = 0, my = 0;
  SDL_GetGlobalMouseState(&mx, &my);
  x = mx;
  y = my;
  return true;
}

void SetGlobalMouse(int32_t x, int32_t y) {
  if (VideoReady()) SDL_WarpMouseGlobal(x, y);
}

}  // namespace platform::gfx

#include "platform/clock/Clock.h"

namespace platform::gfx {

void WaitForVerticalBlank() {
  DisplaySettings s{};
  int32_t hz = GetDisplaySettings(s) && s.frequency > 0 ? s.frequency : 60;
  int64_t period = 1000000 / hz;
  int64_t now = platform::MicroCounter();
  platform::WaitMicroseconds(period - now % period);
}

}  // namespace platform::gfx
