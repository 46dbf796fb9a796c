// The interpreter on four small programs; bench/compare_lua.sh runs the same programs in
// Lua 5.4 and prints the ratios. Beside them, 1,000,000 calls of a DLL function of two
// reals (add2 of the tests' library, through external_call) and of a built-in of two
// reals (max), each in the same loop; the time per call is the time over 1,000,000.
//
// A room's step: 10,000 instances each running a small step code that calls a script on
// its own variables (the time per step is the time of one iteration).
//
// Recursive calls are real script calls: fib is a script of the script list, read from
// a scripts section as the game data holds it, and argument0 is the built-in variable.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "bench/Bench_Main.h"
#include "bench/Script_Section.h"
#include "runner/builtins/Function_Library.h"
#include "runner/builtins/Variable_BuiltIn.h"
#include "runner/script/Script_Main.h"
#include "tests/script/Script_Test_Support.h"

namespace qv {
namespace {

constexpr int32_t ROOM_INSTANCES = 10000;

struct Programs {
  Programs() : world(), self(world.Add(0)) {
    InitializeVariableBuiltInUnit();
    RegisterAllBuiltinFunctions();
    CStream section = bench::ScriptSection({
        {"fib", "if (argument0 < 2) return argument0; return fib(argument0 - 1) + fib(argument0 - 2)"},
        {"step_move", "px += sp; if (px > 640) px -= 640; return px * 2"},
    });
    if (!LoadScripts(section) || !CompileScripts())
      std::fprintf(stderr, "script failed: %s\n", ErrorChannel.ErrorText.c_str());
    fib_main = CompileText("return fib(24)");
    loop = CompileText("var i, s; s = 0; for (i = 0; i < 3000000; i += 1) s += i * 2; return s");
    text = CompileText("var i, s; s = ''; for (i = 0; i < 100000; i += 1) s += 'x'; return s");
    array = CompileText(
        "var i, j, a, sum;"
        "for (i = 0; i < 1000; i += 1) for (j = 0; j < 1000; j += 1) a[i, j] = i + j;"
        "sum = 0;"
        "for (i = 0; i < 1000; i += 1) for (j = 0; j < 1000; j += 1) sum += a[i, j];"
        "return sum");
    external = CompileText(
        "var i, s, f;"
        "f = external_define('" QV_BINARY_DIR "/tests/fixtures/libqvtestdll.so', 'add2', dll_cdecl, ty_real, 2,"
        " ty_real, ty_real);"
        "s = 0; for (i = 0; i < 1000000; i += 1) s = external_call(f, i, 1); return s");
    builtin = CompileText("var i, s; s = 0; for (i = 0; i < 1000000; i += 1) s = max(i, 1); return s");
    step_start = CompileText("px = 0; sp = 3; v = 0");
    step = CompileText("v = step_move(); if (v > 1000) global.hits += 1");
    if (!fib_main || !loop || !text || !array || !external || !builtin || !step_start || !step)
      std::fprintf(stderr, "compile failed: %s\n", ErrorChannel.ErrorText.c_str());
  }
  CTestWorld world;
  CInstance* self;
  std::unique_ptr<CCode> fib_main, loop, text, array, external, builtin, step_start, step;
  std::vector<CInstance*> room;  // made by the first step benchmark
};

Programs& P() {
  static Programs programs;
  return programs;
}

void Run(benchmark::State& state, const CCode& code, double expectReal, size_t expectLength) {
  for (auto _ : state) {
    RValue result;
    if (!ExecuteCode(P().self, P().self, code, result)) {
      state.SkipWithError(ErrorChannel.ErrorText.c_str());
      return;
    }
    if ((result.kind == VALUE_REAL && result.real != expectReal) ||
        (result.kind == VALUE_STRING && result.str.size() != expectLength)) {
      state.SkipWithError("wrong result");
      return;
    }
    benchmark::DoNotOptimize(result);
  }
}

void BM_Fib24(benchmark::State& state) { Run(state, *P().fib_main, 46368, 0); }
void BM_ArithmeticLoop(benchmark::State& state) { Run(state, *P().loop, 8999997000000.0, 0); }
void BM_StringPieces(benchmark::State& state) { Run(state, *P().text, 0, 100000); }
void BM_Array1000x1000(benchmark::State& state) { Run(state, *P().array, 999000000.0, 0); }
void BM_ExternalCall2Reals1M(benchmark::State& state) { Run(state, *P().external, 1000000, 0); }
void BM_BuiltinCall2Reals1M(benchmark::State& state) { Run(state, *P().builtin, 999999, 0); }

void BM_RoomStep10000Instances(benchmark::State& state) {
  Programs& p = P();
  RValue result;
  if (p.room.empty()) {
    for (int32_t i = 0; i < ROOM_INSTANCES; ++i) {
      CInstance* instance = p.world.Add(1);
      if (!ExecuteCode(instance, instance, *p.step_start, result)) {
        state.SkipWithError(ErrorChannel.ErrorText.c_str());
        return;
      }
      p.room.push_back(instance);
    }
    if (!ExecuteCode(p.self, p.self, *CompileText("global.hits = 0"), result)) {
      state.SkipWithError(ErrorChannel.ErrorText.c_str());
      return;
    }
  }
  for (auto _ : state) {
    for (CInstance* instance : p.room) {
      if (!ExecuteCode(instance, instance, *p.step, result)) {
        state.SkipWithError(ErrorChannel.ErrorText.c_str());
        return;
      }
    }
    benchmark::DoNotOptimize(result);
  }
}

BENCHMARK(BM_Fib24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArithmeticLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StringPieces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Array1000x1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExternalCall2Reals1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuiltinCall2Reals1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomStep10000Instances)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv

QV_BENCHMARK_MAIN();
