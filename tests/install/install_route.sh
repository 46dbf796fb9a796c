#!/usr/bin/env bash
# Installs the build tree into a fresh prefix, as the README tells a game's author to;
# past the look at what the build's targets make, it uses only what was installed:
# - DIR/bin holds the runner (stripped), qvpack and the memory-trimming library under
#   its soname, exporting its two functions;
# - every file installed is one that the targets scripts/run-example.sh builds make (or
#   need), so that the route works from the state that script leaves;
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
# What run-example.sh builds (its --target list) against what the install copied.
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
targets=$(sed -n 's/.*--target \([^|&;]*\).*/\1/p' "$source_dir/scripts/run-example.sh" | head -n 1)
[ -n "$targets" ] || fail "scripts/run-example.sh names no targets"
# shellcheck disable=SC2086  # the targets are words
made=$( (printf '%s\n' $targets; ninja -C "$build" -t inputs $targets) | sed 's|.*/||' | sort -u)
while read -r installed; do
  name=$(basename "$installed")
  real=$(basename "$(readlink -f "$build/$name")")  # a library's soname links to its file
  if ! grep -qx "$name" <<<"$made" && ! grep -qx "$real" <<<"$made"; then
    fail "$name is installed but not made by run-example.sh's targets ($targets)"
  fi
done <"$build/install_manifest.txt"
"$bin/qvpack" "$example" "$work/hello" >"$work/pack.log" 2>&1 || fail "qvpack failed: $(cat "$work/pack.log")"
cmake -DGAME="$work/hello" -DTEST_DIR="$keys" -DWORK_DIR="$work/run" -P "$run_game_test" ||
  fail "the game packed by the installed qvpack did not run to its end as expected"
echo "installed into $bin: the runner, qvpack and libTrimwell; the game packed there runs to its end"
