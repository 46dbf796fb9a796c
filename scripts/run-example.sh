#!/usr/bin/env bash
# Builds the runner and the packer, packs the example game and runs it.
# With no display (no DISPLAY or WAYLAND_DISPLAY) the game runs headless.
#   scripts/run-example.sh [GAME]     GAME: a folder under examples/ (default hello)
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-hello}
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target qvrunner qvpack
mkdir -p build/examples
build/qvpack "examples/$game" build/qvrunner "build/examples/$game"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then export SDL_VIDEODRIVER=offscreen; fi
exec "build/examples/$game"
