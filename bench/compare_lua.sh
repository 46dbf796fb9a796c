#!/usr/bin/env bash
# Runs the interpreter benchmarks and the same programs in Lua 5.4, then prints each
# program's times and the ratio (this language's time / Lua's).
#   bench/compare_lua.sh [build-dir]     (default: build; needs lua5.4)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
cmake --build "$dir" --target interp_bench >/dev/null
ours=$("$dir/interp_bench" --benchmark_format=csv --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true 2>/dev/null)
lua=$(lua5.4 bench/lua/programs.lua)
printf '%-16s %12s %12s %8s\n' program "ours (ms)" "lua (ms)" ratio
for name in Fib24 ArithmeticLoop StringPieces Array1000x1000; do
  # CPU time of the median repetition, in milliseconds (the benchmarks report ms).
  mine=$(printf '%s\n' "$ours" | grep "\"BM_${name}_median\"" | head -1 | cut -d, -f4)
  theirs=$(printf '%s\n' "$lua" | awk -v n="$name" '$1 == n { print $2 }')
  awk -v n="$name" -v a="$mine" -v b="$theirs" 'BEGIN { printf "%-16s %12.2f %12.2f %8.2f\n", n, a, b, a / b }'
done
