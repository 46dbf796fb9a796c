// Route searches on motion grids of 64 x 64, 256 x 256 and 1024 x 1024 cells with 30% of
// the cells forbidden at random (a fixed seed), from one corner to the other, with and
// without diagonal steps: the time per search and how it grows with the cell count
// (the big-O line Google Benchmark prints). And one step of 10,000 instances following
// smooth closed paths. A search on 256 x 256 cells should take well under a frame
// (16 ms).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "bench/Bench_Main.h"
#include "runner/model/Instance_Class.h"
#include "runner/model/Motion_Grid.h"
#include "runner/model/Path_Class.h"
#include "runner/model/Path_Main.h"
#include "runner/model/Sprite_Main.h"

namespace {

constexpr int32_t CELL = 8;

// A square grid with 30% of its cells forbidden, its two far corners (3 x 3 cells each)
// kept free.
std::unique_ptr<qv::CGrid> BlockedGrid(int32_t side) {
  auto grid = std::make_unique<qv::CGrid>(0, 0, side, side, CELL, CELL);
  std::mt19937 random(20261215);
  std::bernoulli_distribution blocked(0.3);
  for (int32_t h = 0; h < side; ++h)
    for (int32_t v = 0; v < side; ++v)
      if (blocked(random)) grid->AddCell(h, v);
  grid->ClearRectangle(0, 0, 3 * CELL - 1, 3 * CELL - 1);
  grid->ClearRectangle((side - 3) * CELL, (side - 3) * CELL, side * CELL - 1, side * CELL - 1);
  return grid;
}

void GridPath(benchmark::State& state, bool diagonal) {
  const auto side = static_cast<int32_t>(state.range(0));
  std::unique_ptr<qv::CGrid> grid = BlockedGrid(side);
  qv::CPath path;
  const int32_t far = side * CELL - CELL / 2;
  bool found = false;
  for (auto _ : state) {
    found = grid->FindPath(&path, CELL / 2, CELL / 2, far, far, diagonal);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = found ? 1 : 0;
  state.counters["points"] = path.GetPointCount();
  state.SetComplexityN(int64_t{side} * side);
}

void GridPathOrthogonal(benchmark::State& state) { GridPath(state, false); }
void GridPathDiagonal(benchmark::State& state) { GridPath(state, true); }

BENCHMARK(GridPathOrthogonal)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(GridPathDiagonal)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// 10,000 instances on one smooth closed path (a rounded square of 8 points, precision
// 4), spread along it, each advanced once per iteration as the motion phase does.
void InstancesOnSmoothPaths(benchmark::State& state) {
  qv::InstallSpriteResources();
  qv::ClearPaths();
  const int32_t id = qv::AddPath();
  qv::CPath* path = qv::GetPath(id);
  path->SetKind(qv::PATH_SMOOTH);
  for (const auto& [x, y] : {std::pair{0, 0}, {200, 0}, {400, 0}, {400, 200}, {400, 400}, {200, 400}, {0, 400}, {0, 200}})
    path->AddPoint(x, y, 100);
  constexpr int32_t COUNT = 10000;
  std::vector<std::unique_ptr<qv::CInstance>> instances;
  instances.reserve(COUNT);
  for (int32_t i = 0; i < COUNT; ++i) {
    instances.push_back(std::make_unique<qv::CInstance>(100001 + i, 0, 0, -1));
    instances.back()->StartPath(id, false, 3, 1, 0, 1);
    instances.back()->SetPathPosition(static_cast<double>(i) / COUNT);
  }
  for (auto _ : state) {
    for (auto& instance : instances) benchmark::DoNotOptimize(instance->AdvancePath());
  }
  state.SetItemsProcessed(state.iterations() * COUNT);
  state.counters["computed_points"] = static_cast<double>(path->ComputedPoints().size());
  qv::ClearPaths();
}

BENCHMARK(InstancesOnSmoothPaths)->Unit(benchmark::kMillisecond);

}  // namespace

QV_BENCHMARK_MAIN();
