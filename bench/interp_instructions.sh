#!/usr/bin/env bash
# Instructions of one iteration of each interpreter benchmark, counted by callgrind, so
# that changes can be compared on a shared, noisy machine: each program runs once with
# two repetitions and once with one, and the difference is one iteration without the
# set-up. Beside them, the same count for the Lua 5.4 programs of bench/lua/programs.lua.
# Then a whole step of the main loop for 10,000 instances whose step event calls a small
# script (ScriptSteps/10000 of bench/loop_bench.cpp): the events performed around the code.
# Last, the programs of bench/language_bench.cpp (their peers are timed by
# bench/compare_language.sh).
#   bench/interp_instructions.sh [build-dir]     (default: build; needs valgrind, lua5.4)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
cmake --build "$dir" --target interp_bench loop_bench language_bench >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
count() {  # the instructions callgrind collected for a command
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 | awk '/Collected/ { print $4 }'
}
# The Lua file without its driver loop, then with one program's call.
sed -e '/^for _, name in ipairs/,$d' bench/lua/programs.lua > "$scratch/base.lua"
luabase=$(count lua5.4 "$scratch/base.lua")
printf '%-26s %14s %14s %8s\n' program ours lua ratio
for name in Fib24 ArithmeticLoop StringPieces Array1000x1000 BuiltinCall2Reals1M ExternalCall2Reals1M \
  RoomStep10000Instances; do
  one=$(count --toggle-collect="*BM_$name*" "$dir/interp_bench" --benchmark_filter="BM_$name\$" \
    --benchmark_min_time=0 --benchmark_repetitions=1)
  two=$(count --toggle-collect="*BM_$name*" "$dir/interp_bench" --benchmark_filter="BM_$name\$" \
    --benchmark_min_time=0 --benchmark_repetitions=2)
  ours=$((two - one))
  if grep -q "^programs.$name = " bench/lua/programs.lua; then
    { cat "$scratch/base.lua"; echo "programs.$name()"; } > "$scratch/one.lua"
    lua=$(( $(count lua5.4 "$scratch/one.lua") - luabase ))
    awk -v n="$name" -v a="$ours" -v b="$lua" 'BEGIN { printf "%-26s %14.0f %14.0f %8.2f\n", n, a, b, a / b }'
  else
    printf '%-26s %14.0f %14s %8s\n' "$name" "$ours" - -
  fi
done
one=$(count --toggle-collect='qv::PerformStep*' "$dir/loop_bench" --benchmark_filter='^ScriptSteps/10000$' \
  --benchmark_min_time=0 --benchmark_repetitions=1)
two=$(count --toggle-collect='qv::PerformStep*' "$dir/loop_bench" --benchmark_filter='^ScriptSteps/10000$' \
  --benchmark_min_time=0 --benchmark_repetitions=2)
printf '%-26s %14.0f %14s %8s\n' RoomEventStep10000 $((two - one)) - -
for name in MapWordCount1M MapAdd10k MapAdd40k CountingLoop30M Sieve30000x200 Calls4Args5M; do
  one=$(count --toggle-collect="*BM_$name*" "$dir/language_bench" --benchmark_filter="BM_$name\$" \
    --benchmark_min_time=0 --benchmark_repetitions=1)
  two=$(count --toggle-collect="*BM_$name*" "$dir/language_bench" --benchmark_filter="BM_$name\$" \
    --benchmark_min_time=0 --benchmark_repetitions=2)
  printf '%-26s %14.0f %14s %8s\n' "$name" $((two - one)) - -
done
