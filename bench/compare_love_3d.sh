#!/usr/bin/env bash
# 2,000 textured blocks under one directional light, through a perspective camera, in
# the runner's 3D mode (bench/d3d_bench.cpp) and in LOVE 11 drawing the same blocks as
# meshes made once (bench/lua/love_blocks), alternating on the same cores; prints the
# processor time a frame of each, frame rates and their ratios (bench/love_pair.py).
#   bench/compare_love_3d.sh [build dir]   (default build/; CORES=2,3 ROUNDS=5)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target d3d_bench >/dev/null
python3 bench/love_pair.py "3D blocks" --few 2 --many 42 \
  --ours "$build/d3d_bench --benchmark_filter=TexturedBlocks" \
  --love "love bench/lua/love_blocks"
