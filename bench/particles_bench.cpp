// One particle system holding 100,000 live particles: one emitter streams 1,000 a step
// into a 640 x 480 region, each lives 100 steps, drawn as the built-in flare shape with
// additive blending. A frame is one update and one drawing of the system into a hidden
// 640 x 480 game window, presented, finished before the next (bench::FinishFrame).
// Reports frames per second ("fps") and the live particles.
// The update and the drawing are also measured alone. bench/compare_love_particles.sh
// runs the same scene with LOVE's ParticleSystem (bench/lua/love_particles).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "bench/Bench_Frame.h"
#include "bench/Bench_Shot.h"
#include "runner/game/Runner_Seams.h"
#include "platform/app/App.h"
#include "platform/app/Form.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/device/Graphics_D3DX8.h"
#include "runner/device/Graphics_Draw.h"
#include "runner/device/Graphics_Window.h"
#include "runner/render/Particle_Main.h"

namespace {

constexpr int32_t kPerStep = 1000;
constexpr int32_t kLife = 100;
constexpr int32_t kFlare = 8;

struct Scene {
  std::unique_ptr<platform::Form> form;
  int32_t system = -1;

  bool Open(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!platform::App().Initialized() && !platform::App().Initialize()) {
      state.SkipWithError("no video");
      return false;
    }
    form = std::make_unique<platform::Form>("bench", true);
    form->SetClientSize(640, 480);
    qv::LoadD3DX8Library();
    qv::InitGameWindow(form.get());
    if (!qv::InitDirect3D(form.get(), 640, 480, false)) {
      state.SkipWithError("no device");
      return false;
    }
    qv::DestroyAllParticleSystems();
    qv::ClearParticleTypes();
    system = qv::CreateParticleSystem();
    const int32_t type = qv::CreateParticleType();
    qv::SetParticleTypeShape(type, kFlare);
    qv::SetParticleTypeSize(type, 0.375, 0.375, 0, 0);
    qv::SetParticleTypeLife(type, kLife, kLife);
    qv::SetParticleTypeSpeed(type, 0.5, 2, 0, 0);
    qv::SetParticleTypeDirection(type, 0, 360, 0, 0);
    qv::SetParticleTypeColor1(type, 0x4080FF);
    qv::SetParticleTypeAlpha2(type, 0.8, 0);
    qv::SetParticleTypeBlend(type, true);
    const int32_t emitter = qv::CreateParticleEmitter(system);
    qv::SetParticleEmitterRegion(system, emitter, 0, 640, 0, 480, 0, 0);
    qv::SetParticleEmitterStream(system, emitter, type, kPerStep);
    // Up to the steady count: each update adds 1,000 and removes those 100 steps old.
    for (int32_t i = 0; i < kLife; ++i) qv::UpdateParticleSystem(system);
    return true;
  }
  void Close() {
    qv::DestroyAllParticleSystems();
    qv::FreeDirect3D();
    qv::InitGameWindow(nullptr);
  }
  void Draw() {
    qv::BeginFrame();
    qv::DrawClear(0x201008);
    qv::DrawParticleSystem(system);
    qv::EndFrame();
    bench::FinishFrame();
  }
};

// One scene for all three: the shape sprites are built once, with the first device.
Scene scene;
bool opened = false;

bool Ready(benchmark::State& state) {
  if (!opened) opened = scene.Open(state);
  if (!opened) state.SkipWithError("no scene");
  return opened;
}

void Frame(benchmark::State& state) {
  if (!Ready(state)) return;
  bool first = true;
  for (auto _ : state) {
    qv::UpdateParticleSystem(scene.system);
    scene.Draw();
    if (first) bench::WriteShot();
    first = false;
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["particles"] = qv::CountParticles(scene.system);
}

void UpdateOnly(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) qv::UpdateParticleSystem(scene.system);
  state.counters["particles"] = qv::CountParticles(scene.system);
}

void DrawOnly(benchmark::State& state) {
  if (!Ready(state)) return;
  const uint64_t calls = qv::GetDirect3DDevice()->DrawCallCount();
  for (auto _ : state) scene.Draw();
  state.counters["draw_calls_per_frame"] =
      static_cast<double>(qv::GetDirect3DDevice()->DrawCallCount() - calls) / std::max<int64_t>(1, state.iterations());
  state.counters["particles"] = qv::CountParticles(scene.system);
}

}  // namespace

// QV_FRAMES=N runs exactly N frames of each (for the processor time a frame
// takes); else at least 3 s each. QV_SHOT=FILE writes the first frame as a PNG file.
int main(int argc, char** argv) {
  qv::InstallSeams();
  const char* frames = std::getenv("QV_FRAMES");
  for (auto* b : {benchmark::RegisterBenchmark("ParticleFrame", Frame),
                  benchmark::RegisterBenchmark("ParticleUpdate", UpdateOnly),
                  benchmark::RegisterBenchmark("ParticleDraw", DrawOnly)}) {
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    if (frames) b->Iterations(std::max(1, std::atoi(frames)));
    else b->MinTime(3.0);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (opened) scene.Close();
  benchmark::Shutdown();
  return 0;
}
