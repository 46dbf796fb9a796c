#!/usr/bin/env python3
"""Kills a packed game (SIGKILL) while it writes, then checks what the next run leaves.

usage: kill_game.py GAME WORK_DIR KILL_FILE

KILL_FILE holds the number of kills on its first line, then the files (relative to the
working folder) that the game replaces by rename. Each killed run writes ready.txt in
its working folder once it is writing and is killed a moment later, perhaps amid a
write, leaving that write's new file (NAME.XXXXXX) behind. Before the last run this
script adds, for each file, one such file that nobody holds (a dead writer's) and one
it holds locked as a living writer does. The last run finds final.txt in its working
folder, writes each file once and ends by itself with exit code 0; afterwards no new
file of a dead writer may be left, and the living writer's must be there untouched.
Standard error of the last run goes to WORK_DIR/stderr.txt."""
import fcntl
import os
import random
import re
import subprocess
import sys
import time

from game_process import game_environment, wait_ready

READY_BOUND = 20  # seconds for the game to load and begin writing
RUN_BOUND = 30    # seconds for the last run


def replacements(work, name):
    pattern = re.compile(re.escape(name) + r"\.[A-Za-z0-9]{6}")
    return sorted(n for n in os.listdir(work) if pattern.fullmatch(n))


def main():
    game, work, kill_file = sys.argv[1:4]
    with open(kill_file) as f:
        lines = [line.strip() for line in f if line.strip()]
    kills = int(lines[0])
    names = lines[1:]
    env = game_environment(work)
    ready = os.path.join(work, "ready.txt")
    final = os.path.join(work, "final.txt")
    for path in (ready, final):
        if os.path.exists(path):
            os.remove(path)
    left_by_kills = 0
    for _ in range(kills):
        game_process = subprocess.Popen([game], cwd=work, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        wait_ready(game_process, ready, READY_BOUND, 0.02)
        time.sleep(random.uniform(0.05, 0.4))
        game_process.kill()
        game_process.wait()
        os.remove(ready)
        left_by_kills += sum(len(replacements(work, name)) for name in names)
    print(f"new files left by the kills before the last run: {left_by_kills}")

    held = []
    for name in names:
        with open(os.path.join(work, name + ".Dead00"), "w") as f:
            f.write("a dead writer's")
        live = open(os.path.join(work, name + ".Live00"), "w")
        live.write("a living writer's")
        live.flush()
        fcntl.flock(live.fileno(), fcntl.LOCK_EX)
        held.append(live)
    with open(final, "w") as f:
        f.write("last run")
    with open(os.path.join(work, "stderr.txt"), "w") as err:
        try:
            rc = subprocess.run([game], cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=err,
                                timeout=RUN_BOUND).returncode
        except subprocess.TimeoutExpired:
            sys.exit(f"the last run did not end within {RUN_BOUND} s")
    problems = []
    if rc != 0:
        problems.append(f"the last run ended with {rc}")
    for name in names:
        left = replacements(work, name)
        if left != [name + ".Live00"]:
            problems.append(f"beside {name}: {left}, not only {name}.Live00")
        with open(os.path.join(work, name + ".Live00")) as f:
            if f.read() != "a living writer's":
                problems.append(f"{name}.Live00 was changed")
    for live in held:
        live.close()
    if problems:
        sys.exit("; ".join(problems))


if __name__ == "__main__":
    main()
