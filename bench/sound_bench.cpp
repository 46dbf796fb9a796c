// The sound engine's cost to the game and to the output.
//   StepWith32Sounds: one step that starts 32 normal sounds and stops them again, with
//     the mixing of one step's output (1/30 s) on the loopback device, so that what a
//     step costs the game and what the mixer then has to do are both counted.
//   MidiOutputShare: one block of a MIDI song mixed as the output thread mixes it;
//     the counter "cpu_share" is the mixing time over the block's playing time (0.01 is
//     1 % of one core).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/Bench_Main.h"
#include "platform/audio/Decoder.h"
#include "platform/audio/Midi.h"
#include "platform/audio/Performance.h"
#include "runner/support/Support_Stream.h"
#include "runner/sound/Sound_DirectX.h"

namespace {

std::vector<uint8_t> Wav(int frames) {
  std::vector<uint8_t> f;
  auto put = [&](const void* p, size_t n) { f.insert(f.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); };
  auto u32 = [&](uint32_t v) { put(&v, 4); };
  auto u16 = [&](uint16_t v) { put(&v, 2); };
  put("RIFF", 4);
  u32(36 + frames * 2);
  put("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(44100);
  u32(88200);
  u16(2);
  u16(16);
  put("data", 4);
  u32(static_cast<uint32_t>(frames * 2));
  for (int i = 0; i < frames; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05))));
  return f;
}

// A song of a C major scale repeated, eight notes a second.
std::vector<uint8_t> Song() {
  std::vector<uint8_t> t = {0x00, 0xC0, 0x00};
  for (int r = 0; r < 8; ++r)
    for (int n : {60, 62, 64, 65, 67, 69, 71, 72}) {
      t.insert(t.end(), {0x00, 0x90, static_cast<uint8_t>(n), 100, 0x83, 0x60, 0x80, static_cast<uint8_t>(n), 0});
    }
  t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x03, 0xC0, 'M', 'T', 'r', 'k',
                            0, 0, static_cast<uint8_t>(t.size() >> 8), static_cast<uint8_t>(t.size())};
  f.insert(f.end(), t.begin(), t.end());
  return f;
}

void StepWith32Sounds(benchmark::State& state) {
  setenv("QV_AUDIO_DEVICE", "loopback", 1);
  qv::InitSoundSystem(nullptr);
  if (!qv::SoundPerformance()) {
    state.SkipWithError("no loopback device");
    return;
  }
  std::vector<std::unique_ptr<qv::CStream>> data;
  std::vector<int32_t> samples;
  for (int i = 0; i < 32; ++i) {
    data.push_back(std::make_unique<qv::CStream>(Wav(22050)));
    samples.push_back(qv::LoadSoundSampleFromStream(*data.back(), qv::SOUND_KIND_NORMAL));
  }
  std::vector<float> out(2 * 1470);
  for (auto _ : state) {
    for (int32_t s : samples) qv::PlaySoundSample(s, false);
    qv::SoundPerformance()->Render(out.data(), 1470);
    for (int32_t s : samples) qv::StopSoundSample(s);
    benchmark::DoNotOptimize(out.data());
  }
  qv::CloseSoundSystem();
}
BENCHMARK(StepWith32Sounds);

void MidiOutputShare(benchmark::State& state) {
  if (platform::audio::SoundfontPath().empty()) {
    state.SkipWithError("no soundfont");
    return;
  }
  auto perf = platform::audio::Performance::Open(platform::audio::Performance::Device::Loopback);
  if (!perf) {
    state.SkipWithError("no loopback device");
    return;
  }
  const std::vector<uint8_t> song = Song();
  auto segment = perf->LoadSegment(song.data(), song.size());
  auto path = perf->CreatePath(false);
  perf->Play(*segment, *path, true, true);
  constexpr int kBlock = 1024;
  std::vector<float> out(2 * kBlock);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    perf->Mix(out.data(), kBlock);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(out.data());
  }
  const double played = static_cast<double>(state.iterations()) * kBlock / platform::audio::kOutputRate;
  state.counters["cpu_share"] = seconds / played;
}
BENCHMARK(MidiOutputShare);

}  // namespace

QV_BENCHMARK_MAIN();
