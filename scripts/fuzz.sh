#!/usr/bin/env bash
# Runs every fuzz target built by `scripts/test.sh --sanitize` for a short, fixed time,
# with leak checking on: an input whose run leaves memory unreachable is a finding like
# a crash. The suppressions are the sanitizer suite's (system libraries only). Targets
# run side by side, as many at once as there are cores (QV_JOBS caps them).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
jobs=${QV_JOBS:-$(nproc)}
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
shopt -s nullglob
fuzz_one() {
  local bin=$1 name corpus
  name=$(basename "$bin")
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  local seeds=()
  [ -d "tests/fuzz/seeds/$name" ] && seeds+=("tests/fuzz/seeds/$name")
  if ASAN_OPTIONS=detect_leaks=1 "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="build-fuzz/$name-" "$corpus" "${seeds[@]}" 2>"build-fuzz/$name.log"; then
    echo "fuzzed $name for ${seconds}s: $(tail -1 "build-fuzz/$name.log")"
  else
    echo "fuzz target $name failed:"
    tail -50 "build-fuzz/$name.log"
    return 1
  fi
}
# Each target leaves a mark when it fails; the marks are counted once all have ended.
marks=$(mktemp -d)
trap 'rm -rf "$marks"' EXIT
for bin in build-fuzz/*_fuzz; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  { fuzz_one "$bin" || touch "$marks/$(basename "$bin")"; } &
done
wait
failures=("$marks"/*)
if [ -e "${failures[0]:-}" ]; then
  echo "fuzz targets failed: $(ls "$marks" | tr '\n' ' ')"
  exit 1
fi
