#!/usr/bin/env bash
# Runs the programs of language_bench.cpp and their twins in bench/lua/language.lua, in
# Lua 5.4 and LuaJIT's interpreter (luajit -joff, when installed), alternating one run of
# each per round on one core, and prints each program's median CPU time and the ratios
# (this language's time / the peer's: above 1 is slower), then how the map's adding
# grows from 10,000 to 40,000 keys in each.
#   bench/compare_language.sh [build-dir] [rounds] [core]   (defaults: build, 5, 1)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
rounds=${2:-5}
core=${3:-1}
cmake --build "$dir" --target language_bench >/dev/null
programs=(MapWordCount1M MapAdd10k MapAdd40k CountingLoop30M Sieve30000x200 Calls4Args5M)
pin=(taskset -c "$core")
have_jit=0
if command -v luajit >/dev/null; then have_jit=1; fi
results=$(mktemp)
trap 'rm -f "$results"' EXIT

for ((r = 0; r < rounds; ++r)); do
  for name in "${programs[@]}"; do
    # CPU time per run in milliseconds (the benchmarks report ms).
    ours=$("${pin[@]}" "$dir/language_bench" --benchmark_filter="^BM_${name}\$" --benchmark_format=csv 2>/dev/null |
      grep "^\"BM_${name}\"" | cut -d, -f4)
    echo "ours $name $ours" >>"$results"
    "${pin[@]}" lua5.4 bench/lua/language.lua "$name" | sed 's/^/lua /' >>"$results"
    if [ "$have_jit" = 1 ]; then
      "${pin[@]}" luajit -joff bench/lua/language.lua "$name" | sed 's/^/jit /' >>"$results"
    fi
  done
done

median() {  # median of the times of one runner and program
  awk -v who="$1" -v n="$2" '$1 == who && $2 == n { print $3 }' "$results" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

printf '%-16s %10s %10s %10s %8s %8s\n' program "ours (ms)" "lua5.4" "luajit-j0" "/lua" "/luajit"
for name in "${programs[@]}"; do
  a=$(median ours "$name")
  b=$(median lua "$name")
  c=$(median jit "$name")
  awk -v n="$name" -v a="$a" -v b="$b" -v c="$c" 'BEGIN {
    if (c == "nan") printf "%-16s %10.1f %10.1f %10s %8.2f %8s\n", n, a, b, "-", a / b, "-";
    else printf "%-16s %10.1f %10.1f %10.1f %8.2f %8.2f\n", n, a, b, c, a / b, a / c }'
done
for who in ours lua jit; do
  small=$(median "$who" MapAdd10k)
  large=$(median "$who" MapAdd40k)
  awk -v w="$who" -v s="$small" -v l="$large" 'BEGIN { if (s != "nan") printf "map add 10k -> 40k (%s): x%.1f\n", w, l / s }'
done
