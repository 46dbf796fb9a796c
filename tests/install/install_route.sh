#!/usr/bin/env bash
# Installs the build tree into a fresh prefix, as the README tells a game's author to,
# and uses what was installed and nothing else of the build:
# - DIR/bin holds the runner (stripped), qvpack and the memory-trimming library under
#   its soname, exporting its two functions;
# - the installed qvpack packs the example game onto the runner beside it (the one it
#   takes when none is named);
# - the packed game runs headless through example.hello_keys's keys and must write
#   what that test expects, ending by itself with exit code 0.
#   install_route.sh BUILD_DIR EXAMPLE_DIR KEYS_TEST_DIR WORK_DIR RUN_GAME_TEST
set -euo pipefail
build=$1 example=$2 keys=$3 work=$4 run_game_test=$5
fail() {
  echo "install route: $*" >&2
  exit 1
}
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --strip --prefix "$prefix" >"$work/install.log" ||
  fail "cmake --install failed: $(cat "$work/install.log")"
bin=$prefix/bin
for program in qvrunner qvpack; do
  [ -x "$bin/$program" ] || fail "$program was not installed into $bin"
done
if readelf -S "$bin/qvrunner" | grep -q '\.symtab'; then
  fail "the installed runner keeps its symbol table (not stripped)"
fi
library=$bin/libTrimwell.so.2
[ -e "$library" ] || fail "libTrimwell.so.2 was not installed into $bin"
exports=$(nm -D --defined-only "$library" | awk '$2 == "T" { print $3 }' | sort | tr '\n' ' ')
[ "$exports" = "varnel_oks_clean varnel_oks_get_mem " ] || fail "libTrimwell exports: $exports"
"$bin/qvpack" "$example" "$work/hello" >"$work/pack.log" 2>&1 || fail "qvpack failed: $(cat "$work/pack.log")"
cmake -DGAME="$work/hello" -DTEST_DIR="$keys" -DWORK_DIR="$work/run" -P "$run_game_test" ||
  fail "the game packed by the installed qvpack did not run to its end as expected"
echo "installed into $bin: the runner, qvpack and libTrimwell; the game packed there runs to its end"
