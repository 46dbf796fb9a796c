// Work that a game repeats to build something up, timed at growing sizes so that the
// growth table (bench/Growth_Report.h) shows it stays near linear:
// DllDefine/N: N functions defined from one library (external_define), from an empty
// table each time.
// SpriteAdd/N: a sprite of N subimages of 32 x 32 built by adding one subimage after the
// other (the engine of sprite_add_from_surface and sprite_add_from_screen), with shared
// and with separate masks; without a game window, so the textures stay in memory.
// PathAddPoint/N: a path of N points built by path_add_point, then its length read once
// (straight and open, and smooth and closed).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
#include <cstdint>
#include <string>

#include "runner/game/Runner_Seams.h"
#include "bench/Growth_Report.h"
#include "platform/image/ImageBitmap.h"
#include "runner/model/Path_Class.h"
#include "runner/model/Sprite_Class.h"
#include "runner/model/Sprite_Mask.h"
#include "runner/script/Support_DLL.h"

namespace {

const std::string kLibrary = QV_BINARY_DIR "/tests/fixtures/libqvtestdll.so";

void DllDefine(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  const std::array<int32_t, 17> types{};
  for (auto _ : state) {
    state.PauseTiming();
    qv::ShutdownDllFunctions();
    state.ResumeTiming();
    for (int32_t i = 0; i < n; ++i) {
      if (qv::DefineDllFunction(kLibrary, "add2", qv::DLL_CALL_CDECL, false, types, 2) < 0) {
        state.SkipWithError("the test library cannot be loaded");
        return;
      }
    }
  }
  qv::ShutdownDllFunctions();
  state.SetComplexityN(n);
}

// Subimage i: a block at a place of its own on a clear ground.
platform::ImageBitmap Frame(int32_t i) {
  platform::ImageBitmap b;
  b.SetSize(32, 32);
  const int32_t at = i % 24;
  for (int32_t y = 31 - at - 8; y < 31 - at; ++y)
    for (int32_t x = at; x < at + 8; ++x) b.Scanline(y)[x] = 0xFF20A040u;
  return b;
}

void SpriteAdd(benchmark::State& state, bool separate) {
  const auto n = static_cast<int32_t>(state.range(0));
  std::vector<platform::ImageBitmap> frames;
  for (int32_t i = 0; i < 24; ++i) frames.push_back(Frame(i));
  // The heap keeps what a sprite freed, as in a game that keeps its sprites: otherwise
  // the end of each iteration gives the sprite's memory back to the system and the next
  // one pays for it again, a cost that changes with the size in steps and hides how the
  // adds themselves grow.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  for (auto _ : state) {
    qv::CSprite sprite;
    sprite.SetFromBitmap(&frames[0], false, false, 0, 0);
    sprite.BuildMasks(separate, qv::MASK_BOX_AUTOMATIC, qv::TRect{}, qv::MASK_PRECISE, 0);
    for (int32_t i = 1; i < n; ++i) sprite.AddFromBitmap(&frames[static_cast<size_t>(i % 24)], false, false);
    benchmark::DoNotOptimize(sprite.GetBox());
  }
  state.SetComplexityN(n);
}
void SpriteAddShared(benchmark::State& state) { SpriteAdd(state, false); }
void SpriteAddSeparate(benchmark::State& state) { SpriteAdd(state, true); }

void PathAddPoint(benchmark::State& state, bool smooth) {
  const auto n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    qv::CPath path;
    path.SetKind(smooth ? qv::PATH_SMOOTH : qv::PATH_STRAIGHT);
    path.SetClosed(smooth);
    for (int32_t i = 0; i < n; ++i) path.AddPoint(i % 640, (i * 7) % 480, 100);
    benchmark::DoNotOptimize(path.GetLength());
  }
  state.SetComplexityN(n);
}
void PathAddPointStraight(benchmark::State& state) { PathAddPoint(state, false); }
void PathAddPointSmooth(benchmark::State& state) { PathAddPoint(state, true); }

}  // namespace

BENCHMARK(DllDefine)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(SpriteAddShared)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(SpriteAddSeparate)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(PathAddPointStraight)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(PathAddPointSmooth)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

int main(int argc, char** argv) {
  qv::InstallSeams();
  return bench::RunWithGrowthReport(argc, argv, true);
}
