#!/usr/bin/env bash
# Builds the runner and the packer, packs the example game and runs it.
# With no display (no DISPLAY or WAYLAND_DISPLAY) the game runs headless and ends by itself.
#   scripts/run-example.sh [GAME]     GAME: a folder under examples/ (default hello)
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-hello}
cmake -S . -B build -G Ninja >/dev/null
# Trimwell too, so that `cmake --install build` finds everything it installs.
cmake --build build -j "$(nproc)" --target qvrunner qvpack Trimwell
mkdir -p build/examples
build/qvpack "examples/$game" build/qvrunner "build/examples/$game"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # Nobody can see or end a headless game: let it play 300 steps (10 seconds at 30 steps
  # a second), then press Esc for the player through the input seam.
  export SDL_VIDEODRIVER=offscreen
  input=$(mktemp)
  trap 'rm -f "$input"' EXIT
  echo "300 keydown Escape" >"$input"
  export QV_INPUT=$input
  echo "No display: the game runs headless for 300 steps and then ends." >&2
  "build/examples/$game"
else
  exec "build/examples/$game"
fi
