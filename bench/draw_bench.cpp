// TexturedQuads: 10,000 textured quads a frame: a 32 x 32 sprite with alpha at varied
// positions, normal alpha blending, drawn through the texture drawing of the runner into a
// hidden 640 x 480 game window and presented.
// SurfaceFrame: the full-screen effect: the same quads spread over 1024 x 768 drawn into a
// 1024 x 768 surface, then the surface drawn into a 1024 x 768 game window and presented.
// TinySprites/N: N sprites of 2 x 2 pixels a frame (a 2 x 2 texture with alpha at varied
// positions, normal alpha blending) in a 640 x 480 game window, at 25,000, 100,000 and
// 400,000 to show how the cost grows with the count.
// All report frames per second (counter "fps"); QV_SHOT=FILE writes the first frame as a
// PNG file. Each frame is finished before the next (bench::FinishFrame). bench/compare_love.sh
// runs the same scenes in LOVE (the second through a Canvas).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/Bench_Frame.h"
#include "bench/Bench_Shot.h"
#include "runner/game/Runner_Seams.h"
#include "bench/Growth_Report.h"
#include "platform/app/App.h"
#include "platform/app/Form.h"
#include "runner/device/Graphics_D3D.h"
#include "runner/device/Graphics_D3DX8.h"
#include "runner/device/Graphics_Draw.h"
#include "runner/device/Graphics_Surface.h"
#include "runner/device/Graphics_Texture.h"
#include "runner/device/Graphics_Window.h"

namespace {

constexpr int kQuads = 10000;
constexpr int kSide = 32;  // of the quads' sprite

// The sprite: a disc whose alpha falls off to the edge, coloured by position.
std::vector<uint32_t> Sprite() {
  std::vector<uint32_t> p(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      double d = std::hypot(x - 15.5, y - 15.5) / 16.0;
      uint32_t a = d >= 1 ? 0 : static_cast<uint32_t>(255 * (1 - d));
      p[y * 32 + x] = (a << 24) | (static_cast<uint32_t>(x * 8) << 16) | (static_cast<uint32_t>(y * 8) << 8) | 0x80;
    }
  return p;
}

// The tiny sprite: 2 x 2 pixels, each its own colour and alpha.
std::vector<uint32_t> TinySprite() { return {0xFFFF4020, 0x8020FF40, 0xC04020FF, 0x40FFFFFF}; }

// The positions of count sprites of side pixels over a width x height scene, from the
// same generator as the LOVE scene.
std::vector<std::pair<double, double>> Positions(int width, int height, int count = kQuads, int side = kSide) {
  std::vector<std::pair<double, double>> pos(static_cast<size_t>(count));
  uint32_t s = 12345;
  for (auto& p : pos) {
    s = s * 1103515245u + 12345u;
    p.first = (s >> 16) % static_cast<uint32_t>(width - side);
    s = s * 1103515245u + 12345u;
    p.second = (s >> 16) % static_cast<uint32_t>(height - side);
  }
  return pos;
}

// A hidden game window of width x height with the device on it; null (the state told)
// when there is none.
std::unique_ptr<platform::Form> OpenWindow(benchmark::State& state, int width, int height) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (!platform::App().Initialized() && !platform::App().Initialize()) {
    state.SkipWithError("no video");
    return nullptr;
  }
  auto form = std::make_unique<platform::Form>("bench", true);
  form->SetClientSize(width, height);
  qv::LoadD3DX8Library();
  qv::InitGameWindow(form.get());
  qv::SetWindowRegionSize(width, height, true);
  if (!qv::InitDirect3D(form.get(), width, height, false)) {
    state.SkipWithError("no device");
    qv::InitGameWindow(nullptr);
    return nullptr;
  }
  qv::SetDrawBlendMode(0);
  return form;
}

void CloseWindow(benchmark::State& state) {
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls_per_frame"] =
      static_cast<double>(qv::GetDirect3DDevice()->DrawCallCount()) / std::max<int64_t>(1, state.iterations());
  qv::FreeDirect3D();
  qv::InitGameWindow(nullptr);
}

void DrawQuads(int32_t tex, const std::vector<std::pair<double, double>>& pos, int frame, int side = kSide) {
  qv::DrawClear(0x402010);
  double shift = frame % side;
  for (const auto& p : pos) qv::DrawTextureExt(tex, 0xFFFFFF, 0, 0, p.first + shift, p.second, 1, 1, 0, 1);
}

void TexturedQuads(benchmark::State& state) {
  auto form = OpenWindow(state, 640, 480);
  if (!form) return;
  auto sprite = Sprite();
  int32_t tex = qv::CreateTextureFromPixels(32, 32, sprite.data());
  auto pos = Positions(640, 480);
  int frame = 0;
  for (auto _ : state) {
    qv::BeginFrame();
    DrawQuads(tex, pos, frame++);
    qv::EndFrame();
    bench::FinishFrame();
    if (frame == 1) bench::WriteShot();
  }
  CloseWindow(state);
}

void SurfaceFrame(benchmark::State& state) {
  auto form = OpenWindow(state, 1024, 768);
  if (!form) return;
  int32_t w = 0, h = 0;
  qv::GetDrawingAreaSize(w, h);
  if (w != 1024 || h != 768) {
    state.SkipWithError("the display is smaller than 1024 x 768");
    CloseWindow(state);
    return;
  }
  auto sprite = Sprite();
  int32_t tex = qv::CreateTextureFromPixels(32, 32, sprite.data());
  auto pos = Positions(1024, 768);
  const int32_t surface = qv::CreateSurface(1024, 768);
  int frame = 0;
  for (auto _ : state) {
    qv::BeginFrame();
    qv::SetSurfaceTarget(surface);
    DrawQuads(tex, pos, frame++);
    qv::ResetSurfaceTarget();
    qv::DrawSurface(surface, 0, 0);
    qv::EndFrame();
    bench::FinishFrame();
    if (frame == 1) bench::WriteShot();
  }
  CloseWindow(state);
}

void TinySprites(benchmark::State& state) {
  auto form = OpenWindow(state, 640, 480);
  if (!form) return;
  auto sprite = TinySprite();
  int32_t tex = qv::CreateTextureFromPixels(2, 2, sprite.data());
  auto pos = Positions(640, 480, static_cast<int>(state.range(0)), 2);
  int frame = 0;
  for (auto _ : state) {
    qv::BeginFrame();
    DrawQuads(tex, pos, frame++, 2);
    qv::EndFrame();
    bench::FinishFrame();
    if (frame == 1) bench::WriteShot();
  }
  CloseWindow(state);
}

}  // namespace

// QV_FRAMES=N draws exactly N frames (for measuring the processor time a frame
// takes, which on a busy machine says more than the wall clock); else at least 3 s.
int main(int argc, char** argv) {
  qv::InstallSeams();
  auto* tiny = benchmark::RegisterBenchmark("TinySprites", TinySprites)->Arg(25000)->Arg(100000)->Arg(400000);
  for (auto* b : {benchmark::RegisterBenchmark("TexturedQuads", TexturedQuads),
                  benchmark::RegisterBenchmark("SurfaceFrame", SurfaceFrame), tiny}) {
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    if (const char* frames = std::getenv("QV_FRAMES")) b->Iterations(std::max(1, std::atoi(frames)));
    else b->MinTime(3.0);
  }
  // The growth table goes with the console form; other forms (bench/compare_love.sh
  // reads JSON) are left as they are.
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--benchmark_format=", 0) == 0 && std::string(argv[i]) != "--benchmark_format=console") {
      benchmark::Initialize(&argc, argv);
      benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
      return 0;
    }
  return bench::RunWithGrowthReport(argc, argv, false);
}
