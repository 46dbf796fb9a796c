/*
 * Holds the 3D mode flag and 2D drawing depth; changing Mode3D alone leaves DrawDepth as it was
 * until SetDrawDepth runs again.
 */
#include "runner/render/Graphics_3D.h"

#include <algorithm>

#include "runner/render/Graphics_D3D.h"

namespace qv {

bool Mode3D = false;
double DrawDepth = 0.0;

void SetDrawDepth(double depth) {
  DrawDepth = Mode3D ? std::clamp(depth, -16000.0, 16000.0) : 0.0;
}

void ClearDepthBuffer() {
  if (!Mode3D) return;
  platform::gfx::Device* device = GetDirect3DDevice();
  if (device) device->Clear(0, nullptr, platform::gfx::CLEAR_ZBUFFER, 0, 1.0f, 0);
}

}  // namespace qv
