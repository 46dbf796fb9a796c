#!/usr/bin/env bash
# Builds the runner and the packer, packs the example game and runs it.
# With no display (no DISPLAY or WAYLAND_DISPLAY) the game runs headless.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target qvrunner
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then export SDL_VIDEODRIVER=offscreen; fi
exec build/qvrunner "$@"
