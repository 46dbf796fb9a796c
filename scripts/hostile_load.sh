#!/usr/bin/env bash
# The load game tests at full length, from a build (default build/): the hosting runner
# flooded with valid data for 60 s and then sent garbage for 60 s
# (tests/games/hostile_network), and the two-minute soak at unlimited room speed
# (tests/games/hostile_soak). CI runs the same games for a few seconds each. Each prints
# its longest step and its resident memory at the start and at most; it fails as the
# test does (a step of more than 0.5 s, memory above 1.2x its start).
#   scripts/hostile_load.sh [build dir]    (FLOOD_SECONDS, SOAK_SECONDS change the lengths)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target game_hostile_network game_hostile_soak qvflood >/dev/null
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy QV_NO_FRAME_WAIT=1 QV_AUDIO_DEVICE=none
status=0
run() {  # run NAME SECONDS
  local name=$1 seconds=$2 work="$build/tests/games/$1/full"
  rm -rf "$work" && mkdir -p "$work"
  echo "== $name, $seconds s a load"
  if python3 tests/games/load_game.py "$build/tests/games/$name/$name" "$work" "tests/games/$name/load.txt" \
      "$build/tests/fixtures/qvflood" --seconds "$seconds" &&
     cmp -s "tests/games/$name/expected.txt" "$work/output.txt"; then
    echo "$name: passed"
  else
    echo "$name: FAILED (output in $work)"
    status=1
  fi
}
run hostile_network "${FLOOD_SECONDS:-60}"
run hostile_soak "${SOAK_SECONDS:-120}"
exit $status
