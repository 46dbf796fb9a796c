/*
 * Sound effects that change interleaved stereo floats in place, written for kOutputRate.
 * MakeEffect builds an object with default parameters; the setters test the values before storing
 * them, so a refused set leaves the old sound. Delay lines, phases, filter history and the
 * envelope carry over from one Process call to the next, so a stream must pass through the same
 * object block after block, in order. Nothing here locks, so a setter must not run while Process
 * works on the same object.
 */
#include "platform/audio/Effects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/Decoder.h"

namespace platform::audio {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kRate = static_cast<float>(kOutputRate);

float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }
// Both ends are allowed. NaN fails the comparisons, so it is refused as well.
bool In(float v, float lo, float hi) { return v >= lo && v <= hi; }

// A circular delay line of one channel.
class DelayLine {
 public:
  // Two samples at least, or the upper bound in Read would fall below its lower bound of 1.
  explicit DelayLine(int32_t capacity) : buffer_(static_cast<size_t>(std::max(capacity, 2)), 0.0f) {}
  void Write(float v) {
    buffer_[pos_] = v;
    pos_ = (pos_ + 1) % buffer_.size();
  }
  // The sample written `delay` frames ago (fractional, clamped to the line).
  float Read(float delay) const {
    // pos_ is the next slot to write, so a delay of 1 is the newest sample. With 8 slots, pos_ 2
    // and a delay of 3.25, a is slot 7, b is slot 6, and the result lies a quarter of the way from
    // a to b. Adding n first keeps the unsigned subtraction from wrapping.
    const float d = std::clamp(delay, 1.0f, static_cast<float>(buffer_.size() - 1));
    const auto whole = static_cast<size_t>(d);
    const float frac = d - static_cast<float>(whole);
    const size_t n = buffer_.size();
    const float a = buffer_[(pos_ + n - whole) % n];
    const float b = buffer_[(pos_ + n - whole - 1) % n];
    return a + (b - a) * frac;
  }

 private:
  std::vector<float> buffer_;
  size_t pos_ = 0;
};

float Lfo(int32_t waveform, double phase) {  // phase in cycles; -1..1
  // floor also brings negative phases into range: -0.25 becomes 0.75. The triangle starts at -1,
  // reaches 1 at half a cycle and is back at 0 at 0.75; the sine starts at 0.
  const double p = phase - std::floor(phase);
  if (waveform == 0) return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
  return static_cast<float>(std::sin(2 * kPi * p));
}

// Chorus and flanger: a delay modulated by a low-frequency oscillator.
class Modulation : public Effect {
 public:
  // Full depth doubles the delay, so the lines hold twice max_delay, which is in milliseconds: for
  // 20 that is 1764 + 4 slots, while the longest read is 1765.
  Modulation(EffectKind kind, ModulationParams p, float max_delay)
      : kind_(kind), p_(p), max_delay_(max_delay),
        lines_{DelayLine(static_cast<int32_t>(kRate * max_delay * 2 / 1000) + 4),
               DelayLine(static_cast<int32_t>(kRate * max_delay * 2 / 1000) + 4)} {}
  EffectKind Kind() const override { return kind_; }
  bool SetModulation(const ModulationParams& p) override {
    if (!In(p.wet_dry_mix, 0, 100) || !In(p.depth, 0, 100) || !In(p.feedback, -99, 99) ||
        !In(p.frequency, 0, 10) || (p.waveform != 0 && p.waveform != 1) || !In(p.delay, 0, max_delay_) ||
        p.phase < 0 || p.phase > 4)
      return false;
    p_ = p;
    return true;
  }
  void Process(float* f, int32_t count) override {
    const float wet = p_.wet_dry_mix / 100, fb = p_.feedback / 100;
    const float base = p_.delay * kRate / 1000;
    // Phase 0 to 4 becomes -0.5 to 0.5 cycle, the right oscillator's shift against the left; 2
    // keeps them together.
    const double offset = (p_.phase - 2) * 0.25;  // cycles
    for (int32_t i = 0; i < count; ++i) {
      for (int c = 0; c < 2; ++c) {
        const float lfo = Lfo(p_.waveform, phase_ + (c == 1 ? offset : 0));
        // The added 1 keeps the delay at one frame or more when the oscillator takes the rest to
        // 0. With a base of 400 frames and depth 25, d runs from 301 to 501.
        const float d = base * (1 + p_.depth / 100 * lfo) + 1;
        const float delayed = lines_[c].Read(d);
        float& s = f[2 * i + c];
        // The line must take the dry input, so it is written before s is overwritten with the mix.
        lines_[c].Write(s + delayed * fb);
        s = s * (1 - wet) + delayed * wet;
      }
      phase_ += p_.frequency / kRate;
      if (phase_ > 1) phase_ -= 1;
    }
  }

 private:
  EffectKind kind_;
  ModulationParams p_;
  float max_delay_;
  DelayLine lines_[2];
  double phase_ = 0;
};

// Both lines hold two seconds, which matches the 2000 ms limit in SetEcho; raising one means
// raising the other.
class Echo : public Effect {
 public:
  Echo() : lines_{DelayLine(static_cast<int32_t>(kRate * 2) + 4), DelayLine(static_cast<int32_t>(kRate * 2) + 4)} {}
  EffectKind Kind() const override { return EffectKind::Echo; }
  bool SetEcho(const EchoParams& p) override {
    if (!In(p.wet_dry_mix, 0, 100) || !In(p.feedback, 0, 100) || !In(p.left_delay, 1, 2000) ||
        !In(p.right_delay, 1, 2000) || (p.pan_delay != 0 && p.pan_delay != 1))
      return false;
    p_ = p;
    return true;
  }
  void Process(float* f, int32_t count) override {
    const float wet = p_.wet_dry_mix / 100, fb = p_.feedback / 100;
    const float d[2] = {p_.left_delay * kRate / 1000, p_.right_delay * kRate / 1000};
    for (int32_t i = 0; i < count; ++i) {
      // Both sides are read before either line is written. Write moves a line on by a frame, and
      // the crossed feedback needs both echoes from the same moment.
      const float e[2] = {lines_[0].Read(d[0]), lines_[1].Read(d[1])};
      for (int c = 0; c < 2; ++c) {
        float& s = f[2 * i + c];
        // With pan delay the echoes change sides each time round.
        const float back = p_.pan_delay ? e[1 - c] : e[c];
        lines_[c].Write(s + back * fb);
        s = s * (1 - wet) + e[c] * wet;
      }
    }
  }

 private:
  EchoParams p_ = kEchoDefaults;
  DelayLine lines_[2];
};

// Multiplies the sound by a wave between 0 and 1, a square or a triangle. At 20 Hz a cycle lasts
// 2205 frames.
class Gargle : public Effect {
 public:
  EffectKind Kind() const override { return EffectKind::Gargle; }
  bool SetGargle(const GargleParams& p) override {
    if (p.rate_hz < 1 || p.rate_hz > 1000 || (p.wave_shape != 0 && p.wave_shape != 1)) return false;
    p_ = p;
    return true;
  }
  void Process(float* f, int32_t count) override {
    for (int32_t i = 0; i < count; ++i) {
      const double p = phase_;
      const float m = p_.wave_shape == 1 ? (p < 0.5 ? 1.0f : 0.0f)
                                          : static_cast<float>(p < 0.5 ? 2 * p : 2 - 2 * p);
      f[2 * i] *= m;
      f[2 * i + 1] *= m;
      phase_ += p_.rate_hz / kRate;
      if (phase_ >= 1) phase_ -= 1;
    }
  }

 private:
  GargleParams p_ = kGargleDefaults;
  double phase_ = 0;
};

// A peaking filter (the usual biquad form) around the centre frequency.
class ParamEq : public Effect {
 public:
  ParamEq() { Design(); }
  EffectKind Kind() const override { return EffectKind::ParamEq; }
  bool SetParamEq(const ParamEqParams& p) override {
    if (!In(p.center, 80, 16000) || !In(p.bandwidth, 1, 36) || !In(p.gain, -15, 15)) return false;
    p_ = p;
    Design();
    return true;
  }
  void Process(float* f, int32_t count) override {
    for (int32_t i = 0; i < count; ++i)
      for (int c = 0; c < 2; ++c) {
        float& s = f[2 * i + c];
        State& st = state_[c];
        const double y = b0_ * s + b1_ * st.x1 + b2_ * st.x2 - a1_ * st.y1 - a2_ * st.y2;
        st.x2 = st.x1;
        st.x1 = s;
        st.y2 = st.y1;
        st.y1 = y;
        s = static_cast<float>(y);
      }
  }

 private:
  struct State {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  };
  // The centre gain is a squared, hence 40 instead of 20: for 12 dB, a is about 1.995 and its
  // square about 3.98. At 0 dB both coefficient sets match and the sound passes unchanged.
  // Bandwidth counts semitones, 12 to the octave.
  void Design() {
    const double a = std::pow(10.0, p_.gain / 40.0);
    const double w0 = 2 * kPi * std::min<double>(p_.center, kRate * 0.45) / kRate;
    const double octaves = p_.bandwidth / 12.0;
    const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2 * octaves * w0 / std::sin(w0));
    const double a0 = 1 + alpha / a;
    b0_ = (1 + alpha * a) / a0;
    b1_ = -2 * std::cos(w0) / a0;
    b2_ = (1 - alpha * a) / a0;
    a1_ = -2 * std::cos(w0) / a0;
    a2_ = (1 - alpha / a) / a0;
  }
  ParamEqParams p_ = kParamEqDefaults;
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  State state_[2];
};

// A small reverberator: four parallel combs and two all-pass stages per side, the
// combs' feedback chosen so that the tail falls by 60 dB over the reverb time.
class Reverb : public Effect {
 public:
  explicit Reverb(EffectKind kind) : kind_(kind) {
    // Tune holds the same comb lengths; change both tables together. The right side's lines are 23
    // samples longer, so the two tails differ.
    static constexpr int32_t kComb[4] = {1557, 1617, 1491, 1422};
    static constexpr int32_t kAllPass[2] = {225, 556};
    for (int c = 0; c < 2; ++c) {
      for (int k = 0; k < 4; ++k) combs_[c].emplace_back(kComb[k] + c * 23);
      for (int k = 0; k < 2; ++k) allpasses_[c].emplace_back(kAllPass[k] + c * 23);
    }
    Tune();
  }
  EffectKind Kind() const override { return kind_; }
  bool SetReverb(const ReverbParams& p) override {
    if (kind_ != EffectKind::WavesReverb) return false;
    if (!In(p.in_gain, -96, 0) || !In(p.reverb_mix, -96, 0) || !In(p.reverb_time, 0.001f, 3000) ||
        !In(p.high_freq_rt_ratio, 0.001f, 0.999f))
      return false;
    p_ = p;
    Tune();
    return true;
  }
  void Process(float* f, int32_t count) override {
    const float in_gain = DbToGain(p_.in_gain), mix = DbToGain(p_.reverb_mix);
    for (int32_t i = 0; i < count; ++i)
      for (int c = 0; c < 2; ++c) {
        float& s = f[2 * i + c];
        const float x = s * in_gain;
        float wet = 0;
        for (size_t k = 0; k < combs_[c].size(); ++k) wet += combs_[c][k].Run(x, feedback_[k]);
        wet *= 0.25f;
        for (Line& a : allpasses_[c]) wet = a.AllPass(wet);
        s = x + wet * mix;
      }
  }

 private:
  struct Line {
    explicit Line(int32_t n) : buf(static_cast<size_t>(n), 0.0f) {}
    float Run(float x, float g) {
      const float y = buf[pos];
      buf[pos] = x + y * g;
      pos = (pos + 1) % buf.size();
      return y;
    }
    // A single 1 comes out as -0.5 at once, then as 1, 0.5, 0.25 and so on, one line length apart.
    float AllPass(float x) {
      const float y = buf[pos];
      buf[pos] = x + y * 0.5f;
      pos = (pos + 1) % buf.size();
      return y - x * 0.5f;
    }
    std::vector<float> buf;
    size_t pos = 0;
  };
  void Tune() {
    static constexpr int32_t kComb[4] = {1557, 1617, 1491, 1422};
    const float t = std::max(p_.reverb_time, 0.001f) / 1000;
    // Each pass through a comb lasts kComb / kRate seconds and multiplies by the feedback, so
    // after t seconds the product is 0.001, or -60 dB. For 1557 frames and 1000 ms the feedback is
    // about 0.784.
    for (int k = 0; k < 4; ++k) feedback_[k] = std::pow(10.0f, -3.0f * (kComb[k] / kRate) / t);
  }
  EffectKind kind_;
  ReverbParams p_ = kReverbDefaults;
  std::vector<Line> combs_[2], allpasses_[2];
  float feedback_[4] = {};
};

class Compressor : public Effect {
 public:
  Compressor() : lines_{DelayLine(static_cast<int32_t>(kRate * 0.004f) + 4), DelayLine(static_cast<int32_t>(kRate * 0.004f) + 4)} {}
  EffectKind Kind() const override { return EffectKind::Compressor; }
  bool SetCompressor(const CompressorParams& p) override {
    if (!In(p.gain, -60, 60) || !In(p.attack, 0.01f, 500) || !In(p.release, 50, 3000) ||
        !In(p.threshold, -60, 0) || !In(p.ratio, 1, 100) || !In(p.predelay, 0, 4))
      return false;
    p_ = p;
    return true;
  }
  void Process(float* f, int32_t count) override {
    // Smoothing factors per frame: an attack of 10 ms is 441 frames, after which the envelope has
    // closed about 63% of the gap to a steady level.
    const float attack = std::exp(-1.0f / (p_.attack / 1000 * kRate));
    const float release = std::exp(-1.0f / (p_.release / 1000 * kRate));
    const float makeup = DbToGain(p_.gain);
    const float delay = p_.predelay / 1000 * kRate;
    for (int32_t i = 0; i < count; ++i) {
      // The louder side sets one gain for both, which keeps the stereo balance.
      const float level = std::max(std::fabs(f[2 * i]), std::fabs(f[2 * i + 1]));
      const float k = level > envelope_ ? attack : release;
      envelope_ = level + (envelope_ - level) * k;
      const float db = 20 * std::log10(std::max(envelope_, 1e-9f));
      const float over = db - p_.threshold;
      // With threshold -20, ratio 3 and a level of -8 dB, over is 12 and reduce is 8, so the level
      // comes out at -16 before the make-up gain.
      const float reduce = over > 0 ? over - over / p_.ratio : 0;
      const float g = DbToGain(-reduce) * makeup;
      for (int c = 0; c < 2; ++c) {
        // Written even when no delay is set, so the line holds recent sound if one is set later.
        // The gain follows the current input, so it can start to fall before a delayed peak comes
        // out.
        lines_[c].Write(f[2 * i + c]);
        f[2 * i + c] = (delay >= 1 ? lines_[c].Read(delay) : f[2 * i + c]) * g;
      }
    }
  }

 private:
  CompressorParams p_ = kCompressorDefaults;
  float envelope_ = 0;
  DelayLine lines_[2];
};

class Distortion : public Effect {
 public:
  EffectKind Kind() const override { return EffectKind::Distortion; }
  void Process(float* f, int32_t count) override {
    // tanh stays within -1 and 1, so the output stays within about 0.126 either way.
    const float out_gain = DbToGain(-18);
    for (int32_t i = 0; i < 2 * count; ++i) f[i] = std::tanh(f[i] * 4) * out_gain;
  }
};

}  // namespace

// The numbers 20 and 4 are the longest delays in milliseconds. I3DL2Reverb shares the Reverb class
// but refuses SetReverb, so it keeps kReverbDefaults. A value outside the list gives null.
std::unique_ptr<Effect> MakeEffect(EffectKind kind) {
  switch (kind) {
    case EffectKind::Chorus: return std::make_unique<Modulation>(kind, kChorusDefaults, 20);
    case EffectKind::Flanger: return std::make_unique<Modulation>(kind, kFlangerDefaults, 4);
    case EffectKind::Echo: return std::make_unique<Echo>();
    case EffectKind::Gargle: return std::make_unique<Gargle>();
    case EffectKind::ParamEq: return std::make_unique<ParamEq>();
    case EffectKind::WavesReverb:
    case EffectKind::I3DL2Reverb: return std::make_unique<Reverb>(kind);
    case EffectKind::Compressor: return std::make_unique<Compressor>();
    case EffectKind::Distortion: return std::make_unique<Distortion>();
  }
  return nullptr;
}

}  // namespace platform::audio
