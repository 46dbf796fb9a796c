#!/usr/bin/env bash
# Start-up of an empty game against LOVE's: the runner's empty game (one object that
# calls game_end in its create event, packed with qvpack) and LOVE 11.4's empty
# main.lua (love.event.quit on its first frame), each from exec to exit, alternating,
# headless (SDL's offscreen video, OpenAL's null output for both). Prints the median
# wall time and resident peak of each and their ratios, the shared libraries each game
# needs (ldd) and the size of the packed game; then one traced run of the empty game
# (QV_TRACE=phases), every line of standard error with the time since exec at which it
# came, so the phases of the wait before the first step show (the libraries' loading
# and initialisation before "phase main", the window system, the first window and its
# shaders, reading the game, the sound system).
#   bench/startup.sh [build dir] [runs]   (default build/, 11 runs each; a folder that
#                                         is no build, holding qvrunner and qvpack, is
#                                         taken as it is)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
runs=${2:-11}
if [ -f "$build/CMakeCache.txt" ]; then cmake --build "$build" --target qvrunner qvpack >/dev/null; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/objects" "$work/src/rooms" "$work/game" "$work/love"
cat >"$work/src/game.qvgame" <<'GAME'
[game]
id = 1

[objects]
obj_end = objects/end.qvobj

[rooms]
rm_main = rooms/main.qvroom
GAME
cat >"$work/src/objects/end.qvobj" <<'GAME'
[object]

[event create]
code = game_end()
GAME
cat >"$work/src/rooms/main.qvroom" <<'GAME'
[room]

[instance]
x = 0
y = 0
object = obj_end
GAME
echo 'function love.draw() love.event.quit() end' >"$work/love/main.lua"
# A packed game runs from a folder of its own, as a player's copy does.
"$build/qvpack" "$work/src" "$build/qvrunner" "$work/game/empty" >/dev/null

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
echo "empty game: $(stat -c %s "$work/game/empty") bytes packed, ldd lists $(ldd "$work/game/empty" | wc -l) libraries" \
  "(LOVE: $(ldd "$(command -v love)" | wc -l))"

python3 - "$work" "$runs" <<'PY'
import os, subprocess, sys, time, statistics
work, runs = sys.argv[1], int(sys.argv[2])
games = {
    "runner": (["./empty"], os.path.join(work, "game")),
    "love": (["love", "."], os.path.join(work, "love")),
}

def run(cmd, cwd):
    start = time.perf_counter()
    p = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{cmd[0]} ended with status {status}")
    return elapsed, usage.ru_maxrss / 1024.0  # MB

results = {name: [] for name in games}
for name, (cmd, cwd) in games.items():
    run(cmd, cwd)  # warm the page cache
for _ in range(runs):
    for name, (cmd, cwd) in games.items():
        results[name].append(run(cmd, cwd))
med = {name: (statistics.median(t for t, _ in r), statistics.median(m for _, m in r)) for name, r in results.items()}
for name, (t, m) in med.items():
    print(f"{name:7s} {t * 1000:7.1f} ms  peak {m:6.1f} MB  (median of {runs})")
print(f"ratio   {med['runner'][0] / med['love'][0]:7.2f}x time  {med['runner'][1] / med['love'][1]:.2f}x peak")

print("\ntraced run (ms since exec, standard error):")
env = dict(os.environ, QV_TRACE="phases")
start = time.perf_counter()
p = subprocess.Popen(["./empty"], cwd=games["runner"][1], stderr=subprocess.PIPE, text=True, env=env)
last = 0.0
for line in p.stderr:
    now = (time.perf_counter() - start) * 1000
    print(f"{now:8.1f} {now - last:+7.1f}  {line.rstrip()}")
    last = now
p.wait()
now = (time.perf_counter() - start) * 1000
print(f"{now:8.1f} {now - last:+7.1f}  (exit)")
PY
