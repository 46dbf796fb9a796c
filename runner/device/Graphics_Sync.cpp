/*
 * Blocks until the vertical blank, unless the display settings cannot be read.
 */
#include "runner/device/Graphics_Sync.h"

#include "platform/gfx/Display.h"

namespace qv {

void WaitScreenVsync() {
  platform::gfx::DisplaySettings s{};
  if (!platform::gfx::GetDisplaySettings(s)) return;
  platform::gfx::WaitForVerticalBlank();
}

}  // namespace qv
