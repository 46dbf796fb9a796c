/*
 * Reads, compares and switches the primary display's mode, and reads or moves the mouse. Reading
 * the mode needs VideoReady; it then comes from the X server when xrandr is available and from
 * SDL's display 0 otherwise. DisplayOffersMode and ChangeDisplaySettings both go through
 * ChooseXMode on an X server, so they judge a request by the same rules. WaitForVerticalBlank
 * takes its period from the same mode query.
 */
#include "platform/gfx/Display.h"

#include <SDL2/SDL.h>

#include "platform/gfx/XRandRModes.h"

namespace platform::gfx {

bool VideoReady() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

int32_t DisplayBitsOfFormat(uint32_t sdlFormat) {
  // A 24-bit visual is drawn through 32-bit buffers, packed or not.
  int bits = SDL_BITSPERPIXEL(sdlFormat);
  return bits == 24 ? 32 : bits;
}

// A mode that reports 0 Hz passes for a request of 75 Hz, since its real rate is unknown. Size and
// depth have no such exception.
bool DisplayModeAnswers(const DisplaySettings& mode, int32_t w, int32_t h, int32_t f, int32_t bpp) {
  return (w < 1 || mode.width == w) && (h < 1 || mode.height == h) &&
         (f < 1 || mode.frequency == f || mode.frequency == 0) && (bpp < 1 || mode.bitsPerPixel == bpp);
}

int ChooseDisplayMode(const std::vector<DisplaySettings>& offered, const DisplaySettings& current, int32_t width,
                      int32_t height, int32_t frequency, int32_t bitsPerPixel) {
  const int32_t w = width < 1 ? current.width : width, h = height < 1 ? current.height : height;
  const int32_t b = bitsPerPixel < 1 ? current.bitsPerPixel : bitsPerPixel;
  int first = -1;
  for (size_t i = 0; i < offered.size(); ++i) {
    const DisplaySettings& m = offered[i];
    if (m.width != w || m.height != h || m.bitsPerPixel != b) continue;
    if (frequency >= 1) {
      if (m.frequency == frequency || m.frequency == 0) return static_cast<int>(i);
      // This path leaves first unset, so a frequency that no mode offers ends in -1 rather than in
      // another rate.
      continue;
    }
    // The current rate wins over list order: at 60 Hz now, offers of 75 then 60 give index 1,
    // while 75 then 70 give the remembered index 0.
    if (m.frequency == current.frequency) return static_cast<int>(i);
    if (first < 0) first = static_cast<int>(i);
  }
  return first;
}

bool GetDisplaySettings(DisplaySettings& s) {
  if (!VideoReady()) return false;
  // SDL keeps the mode it saw at start-up; the X server is asked itself where it can be.
  if (xrandr::Available()) return xrandr::Current(s);
  SDL_DisplayMode m;
  if (SDL_GetCurrentDisplayMode(0, &m) != 0) return false;
  s = {m.w, m.h, m.refresh_rate, DisplayBitsOfFormat(m.format)};
  return true;
}

namespace {

// The X server's choice for a request: -1 for none, 0 for the current mode, else the
// mode's id through `id`.
int ChooseXMode(int32_t width, int32_t height, int32_t frequency, int32_t bitsPerPixel, uint64_t& id) {
  DisplaySettings current;
  if (!xrandr::Current(current)) return -1;
  // Tested before the list is fetched, so a request the current mode meets causes no switch.
  if (DisplayModeAnswers(current, width, height, frequency, bitsPerPixel)) return 0;
  const std::vector<xrandr::OfferedMode> offered = xrandr::Offered();
  std::vector<DisplaySettings> settings;
  settings.reserve(offered.size());
  for (const auto& m : offered) settings.push_back(m.settings);
  // settings keeps the order of offered, so the index chosen here also finds the right id.
  const int i = ChooseDisplayMode(settings, current, width, height, frequency, bitsPerPixel);
  if (i < 0) return -1;
  id = offered[static_cast<size_t>(i)].id;
  return 1;
}

}  // namespace

bool DisplayOffersMode(int32_t width, int32_t height, int32_t frequency, int32_t bitsPerPixel) {
  if (VideoReady() && xrandr::Available()) {
    uint64_t id = 0;
    return ChooseXMode(width, height, frequency, bitsPerPixel, id) >= 0;
  }
  DisplaySettings current;
  return GetDisplaySettings(current) && DisplayModeAnswers(current, width, height, frequency, bitsPerPixel);
}

bool ChangeDisplaySettings(int32_t width, int32_t height, int32_t frequency, int32_t bitsPerPixel) {
  if (VideoReady() && xrandr::Available()) {
    uint64_t id = 0;
    const int choice = ChooseXMode(width, height, frequency, bitsPerPixel, id);
    return choice == 0 || (choice > 0 && xrandr::Apply(id));
  }
  DisplaySettings current;
  return GetDisplaySettings(current) && DisplayModeAnswers(current, width, height, frequency, bitsPerPixel);
}

int32_t RestoreDisplaySettings() { return xrandr::Restore() ? 0 : -1; }

bool GetGlobalMouse(int32_t& x, int32_t& y) {
  if (!VideoReady()) {
    // The outputs are written on failure too, so a caller that ignores the result still reads
    // defined values.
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
  // At 60 Hz the period is 16666 microseconds; with the counter at 50000 the remainder is 2 and
  // the wait 16664. Exactly on a multiple it waits one whole period.
  platform::WaitMicroseconds(period - now % period);
}

}  // namespace platform::gfx
