/*
 * Feeds parameter records to new effects to see which are taken, then runs sound through two
 * effects left at their defaults. The first test is a table: lambdas wrap a record into a call of
 * the matching setter, a row pairs it with an effect kind and the expected answer, and one loop
 * runs the rows. The second works in place on interleaved stereo floats, where channel c of frame
 * n is at index 2 * n + c.
 */
#include "platform/audio/Effects.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/audio/Decoder.h"

namespace pa = platform::audio;

namespace {

// One record given to a fresh effect of the kind: accepted or refused. Each range is
// tried at both ends and just past them.
struct RangeCase {
  const char* what;
  pa::EffectKind kind;
  // The setters' lambdas have different closure types; std::function lets them share one array.
  std::function<bool(pa::Effect&)> set;
  bool accepted;
};

// The record with one field (in argument order, 0 to 6) set to v.
pa::ModulationParams With(pa::ModulationParams p, int field, float v) {
  switch (field) {
    case 0: p.wet_dry_mix = v; break;
    case 1: p.depth = v; break;
    case 2: p.feedback = v; break;
    case 3: p.frequency = v; break;
    // The two integer fields are cut towards zero, so only whole values arrive unchanged: 2 stays
    // 2, but 0.5 would become 0.
    case 4: p.waveform = static_cast<int32_t>(v); break;
    case 5: p.delay = v; break;
    default: p.phase = static_cast<int32_t>(v); break;
  }
  return p;
}

TEST(SoundEffects, EachParameterIsTakenWithinItsRangeAndRefusedPastIt) {
  using K = pa::EffectKind;
  // The flag only picks the defaults that fill the other fields. The kind in the row decides which
  // effect receives the record, so the two must agree unless a mismatch is what the row tests.
  auto mod = [](int field, float v, bool flanger) {
    const pa::ModulationParams p = With(flanger ? pa::kFlangerDefaults : pa::kChorusDefaults, field, v);
    // The record is captured by value because the closure runs in the loop below, after this call
    // has returned.
    return [=](pa::Effect& e) { return e.SetModulation(p); };
  };
  auto echo = [](pa::EchoParams p) { return [=](pa::Effect& e) { return e.SetEcho(p); }; };
  auto gargle = [](pa::GargleParams p) { return [=](pa::Effect& e) { return e.SetGargle(p); }; };
  auto eq = [](pa::ParamEqParams p) { return [=](pa::Effect& e) { return e.SetParamEq(p); }; };
  auto reverb = [](pa::ReverbParams p) { return [=](pa::Effect& e) { return e.SetReverb(p); }; };
  auto comp = [](pa::CompressorParams p) { return [=](pa::Effect& e) { return e.SetCompressor(p); }; };
  // A refused range row pushes just one field past its end, so the refusal points at that field.
  // Limits depend on the kind, not only on the setter: SetModulation takes a delay of 20 on a
  // chorus but refuses 5 on a flanger. Two rows hand a record to an effect of another kind and
  // expect a refusal for that reason alone.
  const RangeCase cases[] = {
      {"chorus defaults", K::Chorus, mod(0, 50, false), true},
      {"chorus wet-dry 100", K::Chorus, mod(0, 100, false), true},
      {"chorus wet-dry -1", K::Chorus, mod(0, -1, false), false},
      {"chorus depth 101", K::Chorus, mod(1, 101, false), false},
      {"chorus feedback -99", K::Chorus, mod(2, -99, false), true},
      {"chorus feedback 100", K::Chorus, mod(2, 100, false), false},
      {"chorus frequency 10", K::Chorus, mod(3, 10, false), true},
      {"chorus frequency 10.5", K::Chorus, mod(3, 10.5f, false), false},
      {"chorus triangle", K::Chorus, mod(4, 0, false), true},
      {"chorus wave 2", K::Chorus, mod(4, 2, false), false},
      {"chorus delay 20", K::Chorus, mod(5, 20, false), true},
      {"chorus delay 21", K::Chorus, mod(5, 21, false), false},
      {"chorus phase 4", K::Chorus, mod(6, 4, false), true},
      {"chorus phase 5", K::Chorus, mod(6, 5, false), false},
      {"flanger defaults", K::Flanger, mod(0, 50, true), true},
      {"flanger depth 100", K::Flanger, mod(1, 100, true), true},
      {"flanger delay 4", K::Flanger, mod(5, 4, true), true},
      {"flanger delay 5", K::Flanger, mod(5, 5, true), false},
      {"flanger phase -1", K::Flanger, mod(6, -1, true), false},
      {"chorus record on an echo", K::Echo, mod(0, 50, false), false},
      {"echo defaults", K::Echo, echo(pa::kEchoDefaults), true},
      {"echo delays 1 and 2000", K::Echo, echo({50, 50, 1, 2000, 1}), true},
      {"echo left delay 0.5", K::Echo, echo({50, 50, 0.5f, 500, 0}), false},
      {"echo right delay 2001", K::Echo, echo({50, 50, 500, 2001, 0}), false},
      {"echo feedback -1", K::Echo, echo({50, -1, 500, 500, 0}), false},
      {"echo pan delay 2", K::Echo, echo({50, 50, 500, 500, 2}), false},
      {"gargle defaults", K::Gargle, gargle(pa::kGargleDefaults), true},
      {"gargle 1 Hz square", K::Gargle, gargle({1, 1}), true},
      {"gargle 1000 Hz", K::Gargle, gargle({1000, 0}), true},
      {"gargle 0 Hz", K::Gargle, gargle({0, 0}), false},
      {"gargle 1001 Hz", K::Gargle, gargle({1001, 0}), false},
      {"gargle shape 2", K::Gargle, gargle({20, 2}), false},
      {"equalizer defaults", K::ParamEq, eq(pa::kParamEqDefaults), true},
      {"equalizer 80 Hz, 1, -15", K::ParamEq, eq({80, 1, -15}), true},
      {"equalizer 16000 Hz, 36, 15", K::ParamEq, eq({16000, 36, 15}), true},
      {"equalizer 79 Hz", K::ParamEq, eq({79, 12, 0}), false},
      {"equalizer bandwidth 37", K::ParamEq, eq({8000, 37, 0}), false},
      {"equalizer gain 15.5", K::ParamEq, eq({8000, 12, 15.5f}), false},
      {"reverb defaults", K::WavesReverb, reverb(pa::kReverbDefaults), true},
      {"reverb at its lower ends", K::WavesReverb, reverb({-96, -96, 0.001f, 0.001f}), true},
      {"reverb at its upper ends", K::WavesReverb, reverb({0, 0, 3000, 0.999f}), true},
      {"reverb gain 1", K::WavesReverb, reverb({1, 0, 1000, 0.001f}), false},
      {"reverb mix -97", K::WavesReverb, reverb({0, -97, 1000, 0.001f}), false},
      {"reverb time 3001", K::WavesReverb, reverb({0, 0, 3001, 0.001f}), false},
      {"reverb ratio 1", K::WavesReverb, reverb({0, 0, 1000, 1}), false},
      {"reverb record on the 3D reverb", K::I3DL2Reverb, reverb(pa::kReverbDefaults), false},
      {"compressor defaults", K::Compressor, comp(pa::kCompressorDefaults), true},
      {"compressor at its lower ends", K::Compressor, comp({-60, 0.01f, 50, -60, 1, 0}), true},
      {"compressor at its upper ends", K::Compressor, comp({60, 500, 3000, 0, 100, 4}), true},
      {"compressor gain 61", K::Compressor, comp({61, 10, 200, -20, 3, 4}), false},
      {"compressor attack 0", K::Compressor, comp({0, 0, 200, -20, 3, 4}), false},
      {"compressor release 49", K::Compressor, comp({0, 10, 49, -20, 3, 4}), false},
      {"compressor threshold 1", K::Compressor, comp({0, 10, 200, 1, 3, 4}), false},
      {"compressor ratio 0.5", K::Compressor, comp({0, 10, 200, -20, 0.5f, 4}), false},
      {"compressor predelay 5", K::Compressor, comp({0, 10, 200, -20, 3, 5}), false},
  };
  for (const RangeCase& c : cases) {
    // A new effect for each row keeps a record taken earlier from influencing the result.
    auto effect = pa::MakeEffect(c.kind);
    ASSERT_NE(effect, nullptr) << c.what;
    EXPECT_EQ(c.set(*effect), c.accepted) << c.what;
  }
}

// A new effect starts at its defaults: an echo repeats what it hears after 500 ms on
// both sides, half wet, and feeds half of it back; a gargle modulates at 20 Hz with a
// triangle.
TEST(SoundEffects, ANewEffectWorksWithItsDefaults) {
  constexpr int32_t kDelay = pa::kOutputRate / 2;
  // Two samples per frame. The one frame beyond two delays holds the second repeat, whose samples
  // are the last two of the buffer.
  std::vector<float> frames(static_cast<size_t>(2 * (2 * kDelay + 1)), 0.0f);
  // One full-scale frame followed by silence, so whatever sounds later is an echo of it.
  frames[0] = frames[1] = 1.0f;
  pa::MakeEffect(pa::EffectKind::Echo)->Process(frames.data(), 2 * kDelay + 1);
  for (int c = 0; c < 2; ++c) {
    EXPECT_FLOAT_EQ(frames[static_cast<size_t>(c)], 0.5f);
    EXPECT_FLOAT_EQ(frames[static_cast<size_t>(2 * kDelay + c)], 0.5f);
    // The second repeat has been through the feedback once and is then halved by the wet mix: 1.0
    // * 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(frames[static_cast<size_t>(4 * kDelay + c)], 0.25f);
    // The frame just before the first repeat must still be silent, which pins the delay to the
    // exact frame.
    EXPECT_EQ(frames[static_cast<size_t>(2 * (kDelay - 1) + c)], 0.0f);
  }

  constexpr int32_t kPeriod = pa::kOutputRate / 20;
  // With a constant input of 1.0 the output is the modulating gain itself.
  std::vector<float> level(static_cast<size_t>(2 * kPeriod), 1.0f);
  pa::MakeEffect(pa::EffectKind::Gargle)->Process(level.data(), kPeriod);
  // The triangle starts at 0, peaks at 1 half way through the period and passes 0.5 at both
  // quarter points. Only left samples are read; the tolerance leaves room for quarter points that
  // fall between frames.
  EXPECT_NEAR(level[0], 0.0f, 1e-3);
  EXPECT_NEAR(level[2 * (kPeriod / 4)], 0.5f, 1e-3);
  EXPECT_NEAR(level[2 * (kPeriod / 2)], 1.0f, 1e-3);
  EXPECT_NEAR(level[2 * (3 * kPeriod / 4)], 0.5f, 1e-3);
}

}  // namespace
