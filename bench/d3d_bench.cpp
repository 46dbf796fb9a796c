// A room of 2,000 textured blocks under one directional light, drawn in 3D mode with a
// perspective camera into a hidden 640 x 480 game window and presented, a frame per
// iteration. Reports frames per second (counter "fps") and draw calls per frame. Each
// frame is finished before the next (bench::FinishFrame).
// QV_FRAMES=N draws exactly N frames (for the processor time a frame takes);
// QV_SHOT=FILE writes the first frame as a PNG file. bench/compare_love_3d.sh draws the
// same blocks with LOVE (bench/lua/love_blocks).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/Bench_Frame.h"
#include "bench/Bench_Shot.h"
#include "runner/game/Runner_Seams.h"
#include "platform/app/App.h"
#include "platform/app/Form.h"
#include "runner/device/Graphics_3D.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/device/Graphics_D3DX8.h"
#include "runner/device/Graphics_Draw.h"
#include "runner/device/Graphics_Texture.h"
#include "runner/device/Graphics_Window.h"

namespace {

constexpr int kBlocks = 2000;

// A 16 x 16 checker texture.
std::vector<uint32_t> Checker() {
  std::vector<uint32_t> p(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) p[y * 16 + x] = ((x / 4 + y / 4) % 2) ? 0xFFE0C080u : 0xFF406080u;
  return p;
}

void TexturedBlocks(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (!platform::App().Initialized() && !platform::App().Initialize()) {
    state.SkipWithError("no video");
    return;
  }
  auto form = std::make_unique<platform::Form>("bench", true);
  form->SetClientSize(640, 480);
  qv::LoadD3DX8Library();
  qv::InitGameWindow(form.get());
  if (!qv::InitDirect3D(form.get(), 640, 480, false) || !qv::Set3DMode(true)) {
    state.SkipWithError("no device");
    return;
  }
  auto checker = Checker();
  const int32_t tex = qv::CreateTextureFromPixels(16, 16, checker.data());
  qv::SetLighting3D(true);
  qv::DefineLightDirection(0, 0xFFFFFF, 0.3, 0.5, 1);
  qv::EnableLight(0, true);
  qv::SetDrawColor(0xFFFFFF);
  int frame = 0;
  for (auto _ : state) {
    qv::BeginFrame();
    qv::SetDrawingViewport(0, 0, 640, 480);
    qv::DrawClear(0x402010);
    qv::ClearDepthBuffer();
    qv::SetProjectionPerspective3D(0, 0, 640, 480, frame++ % 360);
    for (int i = 0; i < kBlocks; ++i) {
      const double x = (i % 50) * 13.0, y = (i / 50) * 12.0, z = (i % 7) * 10.0;
      qv::DrawBlock(x, y, z, x + 10, y + 10, z + 10, tex, 1, 1);
    }
    qv::EndFrame();
    bench::FinishFrame();
    if (frame == 1) bench::WriteShot();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls_per_frame"] =
      static_cast<double>(qv::GetDirect3DDevice()->DrawCallCount()) / std::max<int64_t>(1, state.iterations());
  qv::Set3DMode(false);
  qv::FreeDirect3D();
  qv::InitGameWindow(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  qv::InstallSeams();
  auto* b = benchmark::RegisterBenchmark("TexturedBlocks", TexturedBlocks)->Unit(benchmark::kMillisecond)->UseRealTime();
  if (const char* frames = std::getenv("QV_FRAMES")) b->Iterations(std::max(1, std::atoi(frames)));
  else b->MinTime(2.0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
