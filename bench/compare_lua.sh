#!/usr/bin/env bash
# Runs the interpreter benchmarks and the same programs in Lua 5.4 and, when installed,
# LuaJIT's interpreter (luajit -joff), then prints each program's times and the ratios
# (this language's time / the peer's). bench/compare_language.sh does the same for the
# programs of language_bench.cpp, alternating runs.
#   bench/compare_lua.sh [build-dir]     (default: build; needs lua5.4)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
cmake --build "$dir" --target interp_bench >/dev/null
ours=$("$dir/interp_bench" --benchmark_format=csv --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true 2>/dev/null)
lua=$(lua5.4 bench/lua/programs.lua)
jit=""
if command -v luajit >/dev/null; then jit=$(luajit -joff bench/lua/programs.lua); fi
printf '%-16s %12s %12s %8s %12s %8s\n' program "ours (ms)" "lua (ms)" ratio "luajit -joff" ratio
for name in Fib24 ArithmeticLoop StringPieces Array1000x1000; do
  # CPU time of the median repetition, in milliseconds (the benchmarks report ms).
  mine=$(printf '%s\n' "$ours" | grep "\"BM_${name}_median\"" | head -1 | cut -d, -f4)
  theirs=$(printf '%s\n' "$lua" | awk -v n="$name" '$1 == n { print $2 }')
  jitted=$(printf '%s\n' "$jit" | awk -v n="$name" '$1 == n { print $2 }')
  awk -v n="$name" -v a="$mine" -v b="$theirs" -v c="${jitted:-0}" 'BEGIN {
    if (c > 0) printf "%-16s %12.2f %12.2f %8.2f %12.2f %8.2f\n", n, a, b, a / b, c, a / c;
    else printf "%-16s %12.2f %12.2f %8.2f %12s %8s\n", n, a, b, a / b, "-", "-" }'
done
