// The standard sound effects of an audio path's buffer, as our own signal processing:
// chorus, echo, flanger, gargle, parametric equalizer, reverb, compressor and
// distortion. Each works on interleaved stereo float frames at kOutputRate, starts at
// its default parameters, and refuses parameters outside its documented ranges (the
// old ones stay).
#pragma once

#include <cstdint>
#include <memory>

namespace platform::audio {

enum class EffectKind { Chorus, Echo, Flanger, Gargle, ParamEq, WavesReverb, Compressor, Distortion, I3DL2Reverb };

// Chorus and flanger share one record. Waveform 0 triangle, 1 sine; phase 0..4 is the
// right side's LFO offset of -180, -90, 0, 90 or 180 degrees.
struct ModulationParams {
  float wet_dry_mix, depth, feedback, frequency;
  int32_t waveform;
  float delay;
  int32_t phase;
};
inline constexpr ModulationParams kChorusDefaults{50, 10, 25, 1.1f, 1, 16, 3};
inline constexpr ModulationParams kFlangerDefaults{50, 100, -50, 0.25f, 1, 2, 2};

struct EchoParams {
  float wet_dry_mix, feedback, left_delay, right_delay;
  int32_t pan_delay;
};
inline constexpr EchoParams kEchoDefaults{50, 50, 500, 500, 0};

struct GargleParams {
  int32_t rate_hz, wave_shape;  // shape 0 triangle, 1 square
};
inline constexpr GargleParams kGargleDefaults{20, 0};

struct ParamEqParams {
  float center, bandwidth, gain;  // Hz, semitones, dB
};
inline constexpr ParamEqParams kParamEqDefaults{8000, 12, 0};

struct ReverbParams {
  float in_gain, reverb_mix, reverb_time, high_freq_rt_ratio;  // dB, dB, ms, ratio
};
inline constexpr ReverbParams kReverbDefaults{0, 0, 1000, 0.001f};

struct CompressorParams {
  float gain, attack, release, threshold, ratio, predelay;  // dB, ms, ms, dB, x:1, ms
};
inline constexpr CompressorParams kCompressorDefaults{0, 10, 200, -20, 3, 4};

class Effect {
 public:
  virtual ~Effect() = default;
  virtual EffectKind Kind() const = 0;
  virtual void Process(float* frames, int32_t count) = 0;
  // False, with nothing changed, when the effect is not of the record's kind or a value
  // lies outside its range.
  virtual bool SetModulation(const ModulationParams&) { return false; }
  virtual bool SetEcho(const EchoParams&) { return false; }
  virtual bool SetGargle(const GargleParams&) { return false; }
  virtual bool SetParamEq(const ParamEqParams&) { return false; }
  virtual bool SetReverb(const ReverbParams&) { return false; }
  virtual bool SetCompressor(const CompressorParams&) { return false; }
};

std::unique_ptr<Effect> MakeEffect(EffectKind kind);

}  // namespace platform::audio
