// OpenAL Soft as the mixer's output: the system's playback device, fed by a thread of
// its own, or the loopback device, rendered on request. Used by Performance only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform::audio {

class Output {
 public:
  // mix(out, frames) fills interleaved stereo floats; called from the output's thread
  // (playback) or from Render (loopback).
  using MixFunction = std::function<void(float*, int32_t)>;
  static std::unique_ptr<Output> OpenPlayback(MixFunction mix);
  static std::unique_ptr<Output> OpenLoopback(MixFunction mix);
  virtual ~Output() = default;
  // Loopback only: mixes and renders the next frames through OpenAL into out.
  virtual void Render(float* out, int64_t frames) = 0;
};

}  // namespace platform::audio
