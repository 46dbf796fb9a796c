// The language against its peers on the programs where it was slowest: a word count and
// the growth of a map through the ds_ built-ins, the counting for loop, a sieve over an
// array and calls of a script with four arguments. bench/lua/language.lua holds the
// same programs; bench/compare_language.sh runs both, alternating, and prints ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/Bench_Main.h"
#include "bench/Script_Section.h"
#include "runner/builtins/Function_Library.h"
#include "runner/builtins/Variable_BuiltIn.h"
#include "runner/script/Script_Main.h"
#include "tests/script/Script_Test_Support.h"

namespace qv {
namespace {

// ds_map_add of n distinct string keys in a scattered order.
std::string MapAddProgram(int n) {
  const std::string count = std::to_string(n);
  // 7919 is prime and divides neither 10,000 nor 40,000, so the mod yields each key number exactly
  // once and the map ends with n entries; an n divisible by 7919 would repeat keys. The size is
  // read before the map is destroyed.
  return "var m, i, n; m = ds_map_create();"
         "for (i = 0; i < " + count + "; i += 1) ds_map_add(m, 'key' + string((i * 7919) mod " + count + "), i);"
         "n = ds_map_size(m); ds_map_destroy(m); return n";
}

struct Programs {
  Programs() : world(), self(world.Add(0)) {
    InitializeVariableBuiltInUnit();
    RegisterAllBuiltinFunctions();
    CStream section = bench::ScriptSection({
        {"f4", "return (argument0 + argument1 * argument2) mod argument3"},
    });
    // f4 is loaded and compiled before the texts below, one of which calls it.
    if (!LoadScripts(section) || !CompileScripts())
      std::fprintf(stderr, "script failed: %s\n", ErrorChannel.ErrorText.c_str());
    // 1,000,000 words drawn from 5,000 in a scattered order: each is counted 200 times.
    word_count = CompileText(
        "var words, m, i, w, n; words = ds_list_create();"
        "for (i = 0; i < 5000; i += 1) ds_list_add(words, 'word' + string(i));"
        "m = ds_map_create();"
        "for (i = 0; i < 1000000; i += 1) {"
        "  w = ds_list_find_value(words, (i * 7919) mod 5000);"
        "  if (ds_map_exists(m, w)) ds_map_replace(m, w, ds_map_find_value(m, w) + 1);"
        "  else ds_map_add(m, w, 1);"
        "}"
        "n = ds_map_find_value(m, 'word4999') + ds_map_size(m); ds_map_destroy(m); ds_list_destroy(words); return n");
    map_add_10k = CompileText(MapAddProgram(10000));
    // Four times the keys of the run above, so linear growth would take about four times as long.
    map_add_40k = CompileText(MapAddProgram(40000));
    counting = CompileText("var i, s, n; n = 30000000; s = 0; for (i = 0; i < n; i += 1) s += i; return s");
    // Each of the 200 rounds refills the array with 1, because the round before left zeros at the
    // composites.
    sieve = CompileText(
        "var r, i, j, n, a, count; n = 30000;"
        "for (r = 0; r < 200; r += 1) {"
        "  for (i = 0; i < n; i += 1) a[i] = 1;"
        "  count = 0;"
        "  for (i = 2; i < n; i += 1) if (a[i]) { count += 1; for (j = i * 2; j < n; j += i) a[j] = 0; }"
        "}"
        "return count");
    calls = CompileText("var i, s; s = 0; for (i = 0; i < 5000000; i += 1) s = f4(s, i, 7, 1009); return s");
    if (!word_count || !map_add_10k || !map_add_40k || !counting || !sieve || !calls)
      std::fprintf(stderr, "compile failed: %s\n", ErrorChannel.ErrorText.c_str());
  }
  // Must stay declared before self, whose initializer calls world.Add: members are initialized in
  // declaration order.
  CTestWorld world;
  CInstance* self;
  std::unique_ptr<CCode> word_count, map_add_10k, map_add_40k, counting, sieve, calls;
};

Programs& P() {
  // Built on the first call, after main has installed the seams. The benchmarks call P() for Run's
  // argument, before its timed loop, so compiling is not measured.
  static Programs programs;
  return programs;
}

void Run(benchmark::State& state, const CCode& code, double expect) {
  for (auto _ : state) {
    RValue result;
    if (!ExecuteCode(P().self, P().self, code, result)) {
      state.SkipWithError(ErrorChannel.ErrorText.c_str());
      return;
    }
    // Exact comparison works because the expected values are whole numbers below 2^53, which a
    // double holds exactly.
    if (result.kind != VALUE_REAL || result.real != expect) {
      state.SkipWithError(("wrong result " + std::to_string(result.real)).c_str());
      return;
    }
    benchmark::DoNotOptimize(result);
  }
}

// word4999 is counted 1,000,000 / 5,000 = 200 times, plus 5,000 distinct words: 5,200.
void BM_MapWordCount1M(benchmark::State& state) { Run(state, *P().word_count, 5200); }
void BM_MapAdd10k(benchmark::State& state) { Run(state, *P().map_add_10k, 10000); }
void BM_MapAdd40k(benchmark::State& state) { Run(state, *P().map_add_40k, 40000); }
// The sum of 0 to n - 1: 30,000,000 * 29,999,999 / 2.
void BM_CountingLoop30M(benchmark::State& state) { Run(state, *P().counting, 449999985000000.0); }
// The number of primes below 30,000, from the last round alone, as count restarts at 0.
void BM_Sieve30000x200(benchmark::State& state) { Run(state, *P().sieve, 3245); }
// s ends as 7 * (0 + 1 + ... + 4,999,999) mod 1009; the sum leaves 81, and 7 * 81 = 567.
void BM_Calls4Args5M(benchmark::State& state) { Run(state, *P().calls, 567); }

BENCHMARK(BM_MapWordCount1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapAdd10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapAdd40k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountingLoop30M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sieve30000x200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Calls4Args5M)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv

// Outside namespace qv because the macro defines main, which must be global.
QV_BENCHMARK_MAIN();
