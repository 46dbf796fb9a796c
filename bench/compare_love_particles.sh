#!/usr/bin/env bash
# One particle system of 100,000 live particles (1,000 new ones a step over the 640 x 480
# area, living 100 steps, the built-in flare shape, additive blending; each frame one
# update and one drawing) in the runner's particle engine (bench/particles_bench.cpp) and
# with LOVE 11's ParticleSystem holding the same count with the same flare texture
# (bench/lua/love_particles), alternating on the same cores; prints the processor time a
# frame of each, frame rates and their ratios (bench/love_pair.py).
#   bench/compare_love_particles.sh [build dir]   (default build/; CORES=2,3 ROUNDS=5)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target particles_bench >/dev/null
python3 bench/love_pair.py "100,000 additive particles" --few 2 --many 12 \
  --ours "$build/particles_bench --benchmark_filter=ParticleFrame" \
  --love "love bench/lua/love_particles"
