// The end of a drawing benchmark's frame. In the benchmark's own timing the frame is
// finished before the next (one back-buffer pixel is read), so that the time an
// iteration takes is all of the frame's. With QV_FRAMES, where a LOVE twin's script
// (bench/love_pair.py) counts the processor time of a number of frames, nothing is read,
// as the twins read nothing: the rasterizer may then still be finishing one frame while
// the next is made, on both sides alike.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "runner/device/Graphics_D3D.h"

namespace bench {

inline void FinishFrame() {
  static const bool counted = std::getenv("QV_FRAMES") != nullptr;
  if (!counted) benchmark::DoNotOptimize(qv::GetScreenPixel(0, 0));
}

}  // namespace bench
