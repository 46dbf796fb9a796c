#!/usr/bin/env bash
# Runs every fuzz target built by `scripts/test.sh --sanitize` for a short, fixed time,
# with leak checking on: an input whose run leaves memory unreachable is a finding like
# a crash. The suppressions are the sanitizer suite's (system libraries only).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
shopt -s nullglob
for bin in build-san/*_fuzz; do
  name=$(basename "$bin")
  corpus="build-san/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "tests/fuzz/seeds/$name" ] && seeds+=("tests/fuzz/seeds/$name")
  echo "fuzzing $name for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1 "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="build-san/$name-" "$corpus" "${seeds[@]}" 2>"build-san/$name.log" || { tail -50 "build-san/$name.log"; exit 1; }
  tail -1 "build-san/$name.log"
done
