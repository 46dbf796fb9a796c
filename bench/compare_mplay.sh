#!/usr/bin/env bash
# Guaranteed multiplayer messages per second, side by side: mplay_bench's
# GuaranteedMessages (a host and a joiner of the runner's session on the loopback
# address, rounds of 10,000 messages of 100 bytes from the joiner to the host's player)
# against two plain ENet hosts doing the same in lua-enet (bench/love_enet, run by LOVE,
# which ships the binding). The two run alternately, RUNS times each (default 5), pinned
# to the same cores (CORES, default 0,1); the medians and the ratio (our time per
# message / the peer's) are printed. Without LOVE only our rate is printed.
#   bench/compare_mplay.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-5}
cores=${CORES:-0,1}
cmake --build "$build" --target mplay_bench >/dev/null
peer=1
if ! command -v love >/dev/null; then
  echo "LOVE is not installed: no lua-enet peer (apt-get install love)"
  peer=0
fi
ours=() theirs=()
for i in $(seq "$runs"); do
  rate=$(taskset -c "$cores" "$build/mplay_bench" --benchmark_filter=GuaranteedMessages --benchmark_format=json 2>/dev/null |
    python3 -c 'import json,sys; print(round(json.load(sys.stdin)["benchmarks"][0]["messages_per_s"]))')
  ours+=("$rate")
  line="run $i: ours $rate/s"
  if [ $peer = 1 ]; then
    # LOVE wants a runtime folder; its enet needs nothing else.
    rate=$(XDG_RUNTIME_DIR=$(mktemp -d) taskset -c "$cores" love bench/love_enet $((47950 + i)) 3 2>/dev/null |
      awk '/^messages_per_s/ {print $2}')
    theirs+=("${rate:-0}")
    line+=", lua-enet ${rate:-failed}/s"
  fi
  echo "$line"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
m_ours=$(median "${ours[@]}")
echo "median ours: $m_ours messages/s"
if [ $peer = 1 ]; then
  m_theirs=$(median "${theirs[@]}")
  echo "median lua-enet: $m_theirs messages/s"
  python3 -c "print('ratio (our time per message / lua-enet\'s): %.2fx' % ($m_theirs / $m_ours))"
fi
