// The main of a benchmark: the seams are installed as the runner installs them at
// start-up, then Google Benchmark runs what the command line asks for.
#pragma once

#include <benchmark/benchmark.h>

#include "runner/game/Runner_Seams.h"

#define QV_BENCHMARK_MAIN()                                               \
  int main(int argc, char** argv) {                                       \
    qv::InstallSeams();                                                   \
    benchmark::Initialize(&argc, argv);                                   \
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;     \
    benchmark::RunSpecifiedBenchmarks();                                  \
    benchmark::Shutdown();                                                \
    return 0;                                                             \
  }                                                                       \
  static_assert(true, "")
