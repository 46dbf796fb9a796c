#!/usr/bin/env python3
"""Runs a packed game under load and judges its steps and its memory from outside.

usage: load_game.py GAME WORK_DIR LOAD_FILE FLOOD_TOOL [--seconds N] [--sanitized]

LOAD_FILE holds one load a line, `KIND SECONDS`, run in turn against the same run of
the game once it has written ready.txt (which holds the port it hosts at, if any):
  flood, hostile  qvflood (FLOOD_TOOL) in that mode at the game's port for that long;
                  it must end with 0 (its checks held)
  soak            nothing from outside: the game loads itself for that long
and optionally `warm SECONDS` (default 0.5): how long after ready.txt the memory the
game starts with is read (a game that loads itself grows in its first moments).
--seconds replaces every load's length (scripts/hostile_load.sh runs the full ones).
--sanitized: the game is of the sanitizer build, whose allocator keeps freed memory in
quarantine (up to 256 MB) before it is used again, so its memory is reported, not judged.

Meanwhile the game's resident memory is read from /proc every 50 ms. Then the script
writes stop.txt in the working folder; the game writes steps.txt (its longest step in
milliseconds, its step count and what else it counted, blank-separated) and output.txt
and ends by itself with exit code 0. The run fails when a step stood still longer than
0.5 s or the memory rose above 1.2 times what it started with. The figures go to
standard output; standard error of the game to WORK_DIR/stderr.txt."""
import argparse
import os
import subprocess
import sys
import threading
import time

from game_process import game_environment, wait_ready

READY_BOUND = 20   # seconds for the game to load and get ready
END_BOUND = 20     # seconds for the game to end once told
LONGEST_STEP_MS = 500
MEMORY_RATIO = 1.2


def resident_kb(pid):
    """The process's resident memory in KB; None once it is gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


class MemoryWatch:
    """Reads the process's resident memory every 50 ms in a thread of its own."""

    def __init__(self, pid):
        self.pid = pid
        self.peak = 0
        self.samples = 0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        while not self._stop.is_set():
            kb = resident_kb(self.pid)
            if kb is not None:
                self.peak = max(self.peak, kb)
                self.samples += 1
            self._stop.wait(0.05)

    def stop(self):
        self._stop.set()
        self._thread.join()


def ready_text(ready):
    """What the game wrote into ready.txt: the file is there from its opening on, its
    text once the game has closed it."""
    deadline = time.monotonic() + READY_BOUND
    while time.monotonic() < deadline:
        with open(ready) as f:
            text = f.read().strip()
        if text:
            return text
        time.sleep(0.02)
    sys.exit("ready.txt stayed empty")


def read_loads(path, seconds):
    loads, warm = [], 0.5
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "warm":
                warm = float(words[1])
            elif words[0] in ("flood", "hostile", "soak"):
                loads.append((words[0], seconds if seconds else float(words[1])))
            else:
                sys.exit(f"{path}: unknown load {words[0]}")
    return loads, warm


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("work")
    parser.add_argument("load_file")
    parser.add_argument("tool")
    parser.add_argument("--seconds", type=float, default=0)
    parser.add_argument("--sanitized", action="store_true")
    args = parser.parse_args()
    args.game, args.tool = os.path.abspath(args.game), os.path.abspath(args.tool)
    loads, warm = read_loads(args.load_file, args.seconds)
    env = game_environment(args.work)
    application = game_id(args.load_file)
    ready = os.path.join(args.work, "ready.txt")
    stop = os.path.join(args.work, "stop.txt")
    steps = os.path.join(args.work, "steps.txt")
    for path in (ready, stop, steps):
        if os.path.exists(path):
            os.remove(path)
    problems = []
    with open(os.path.join(args.work, "stderr.txt"), "w") as err:
        game = subprocess.Popen([args.game], cwd=args.work, env=env, stdout=subprocess.DEVNULL, stderr=err)
        wait_ready(game, ready, READY_BOUND, 0.02)
        port = ready_text(ready)
        time.sleep(warm)
        start_kb = resident_kb(game.pid) or 0
        watch = MemoryWatch(game.pid)
        for kind, seconds in loads:
            began = time.monotonic()
            if kind == "soak":
                time.sleep(seconds)
            else:
                # Niced: on this one machine the peers would otherwise take the
                # processor from the runner they load, which on a network they do not.
                tool = subprocess.run([args.tool, kind, port, application, str(seconds)],
                                      capture_output=True, text=True, timeout=seconds + 60,
                                      preexec_fn=lambda: os.nice(10))
                sys.stdout.write(tool.stdout)
                if tool.returncode != 0:
                    problems.append(f"{kind}: {tool.stderr.strip()}")
            print(f"{kind}: {time.monotonic() - began:.1f} s")
            if game.poll() is not None:
                problems.append(f"the game ended with {game.returncode} during the {kind} load")
                break
        watch.stop()
        with open(stop, "w") as f:
            f.write("stop")
        try:
            rc = game.wait(timeout=END_BOUND)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()
            sys.exit(f"the game did not end within {END_BOUND} s of stop.txt")
    if rc != 0:
        problems.append(f"the game ended with {rc}")
    if os.path.exists(steps):
        with open(steps) as f:
            figures = f.read().split()
        longest = float(figures[0])
        print(f"longest step: {longest:.0f} ms of {figures[1]} steps; counted: {' '.join(figures[2:])}")
        if longest > LONGEST_STEP_MS:
            problems.append(f"a step stood still {longest:.0f} ms (more than {LONGEST_STEP_MS})")
    elif rc == 0:
        problems.append("the game wrote no steps.txt")
    ratio = watch.peak / start_kb if start_kb else 0
    print(f"resident memory: {start_kb / 1024:.1f} MB at the start, at most {watch.peak / 1024:.1f} MB "
          f"({ratio:.2f}x, {watch.samples} readings)")
    if not start_kb or (ratio > MEMORY_RATIO and not args.sanitized):
        problems.append(f"memory rose to {ratio:.2f}x its start (more than {MEMORY_RATIO}x)")
    if problems:
        sys.exit("; ".join(problems))


def game_id(load_file):
    """The id of the game in the test folder of the load file (its game/game.qvgame),
    from which qvflood makes the game's application id as the packer does."""
    manifest = os.path.join(os.path.dirname(os.path.abspath(load_file)), "game", "game.qvgame")
    with open(manifest) as f:
        for line in f:
            words = line.split("#")[0].split()
            if len(words) == 3 and words[0] == "id" and words[1] == "=":
                return words[2]
    sys.exit(f"{manifest}: no game id")


if __name__ == "__main__":
    main()
