#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
#   scripts/test.sh             normal build in build/
#   scripts/test.sh --sanitize  clang build with ASan + UBSan in build-san/, and the fuzz
#                               targets in build-fuzz/ (their coverage instrumentation
#                               would slow every test of build-san)
# --build-only builds without testing, --test-only tests what was built (CI times the two).
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=0 build=1 test=1
for arg in "$@"; do
  case $arg in
    --sanitize) sanitize=1 ;;
    --build-only) test=0 ;;
    --test-only) build=0 ;;
    *) echo "test.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done
# QV_JOBS caps the parallel jobs where several builds share the machine.
jobs=${QV_JOBS:-$(nproc)}
# Cache hits across clones and worktrees: paths are taken relative to the checkout.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
# The unit tests' precompiled headers can be cached only when the cache may take them.
export CCACHE_SLOPPINESS=pch_defines,time_macros
if [ $sanitize = 1 ]; then
  dir=build-san
  configure=(env CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug
    -DQV_SANITIZE=ON -DQV_FUZZ=OFF -DQV_BENCH=OFF)
  fuzz_configure=(env CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug
    -DQV_SANITIZE=ON -DQV_FUZZ=ON -DQV_TESTS=OFF -DQV_BENCH=OFF)
  # intercept_tls_get_addr=0: this toolchain's record of each thread's dynamic TLS can
  # hold a range that starts near address 0 (a thread caught inside __tls_get_addr or its
  # end under load), and the leak check then faults in its own thread while it scans it
  # ("Tracer caught signal 11", the same test three times running). Without the record
  # the blocks are still found, as the heap chunks that the threads' vectors point to.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # This toolchain's LeakSanitizer now and then crashes in its own thread tracer while a
  # process with many threads ends ("Tracer caught signal 11"), and on a busy machine
  # it can do so for the same test twice in a row: a test that fails runs up to twice
  # more, and one that fails every time fails the run.
  repeat=(--repeat until-pass:3)
else
  dir=build
  configure=(cmake -S . -B "$dir" -G Ninja)
  fuzz_configure=()
  repeat=()
fi
if [ $build = 1 ]; then
  "${configure[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  if [ ${#fuzz_configure[@]} -gt 0 ]; then
    "${fuzz_configure[@]}" >/dev/null
    cmake --build build-fuzz -j "$jobs"
  fi
fi
if [ $test = 1 ]; then
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 120 "${repeat[@]}"
fi
