// The back buffer of a drawing benchmark as a PNG file, to look at beside its LOVE twin's
// screenshot: written when QV_SHOT names a file, else nothing.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/image/ImageBitmap.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/support/BM32_Bitmap.h"
#include "runner/support/BM32_PNG.h"

namespace bench {

inline void WriteShot() {
  const char* name = std::getenv("QV_SHOT");
  if (!name) return;
  auto shot = qv::CaptureScreen();
  if (!shot) return;
  qv::TBitmap32 bitmap(shot->Width(), shot->Height());
  for (int32_t y = 0; y < shot->Height(); ++y)
    for (int32_t x = 0; x < shot->Width(); ++x) bitmap.Scanline(y)[x] = shot->Scanline(y)[x] | 0xFF000000u;
  qv::WritePNGFile(bitmap, name);
}

}  // namespace bench
