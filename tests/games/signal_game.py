#!/usr/bin/env python3
"""Runs a packed game, sends it a signal once it is ready, and checks how it ended.

usage: signal_game.py GAME WORK_DIR SIGNAL_FILE

The game writes ready.txt in its working folder when it is where the signal is to find
it. SIGNAL_FILE holds the signal's name (TERM, QUIT...) on its first line, and then
the files (relative to the working folder) that must be gone after the run. The game
must end within END_BOUND seconds of the signal, with exit code 0 after a stop signal
(TERM, INT, HUP), which ends it in order, and by the signal itself after any other;
either way it leaves no temp folder (qv_ttt_*) in its temp base folder. Standard error goes to WORK_DIR/stderr.txt."""
import os
import resource
import signal
import subprocess
import sys
import time

from game_process import game_environment, wait_ready

READY_BOUND = 20  # seconds for the game to load and reach its loop
END_BOUND = 5     # seconds from the signal to the end; the runner takes well under one


def main():
    game, work, signal_file = sys.argv[1:4]
    with open(signal_file) as f:
        lines = [line.strip() for line in f if line.strip()]
    signal_number = getattr(signal, "SIG" + lines[0])
    gone = lines[1:]
    env = game_environment(work)
    temp = env["TEMP"]
    ready = os.path.join(work, "ready.txt")
    with open(os.path.join(work, "stderr.txt"), "w") as err:
        # No core file from a signal such as SIGQUIT.
        no_core = lambda: resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        game_process = subprocess.Popen([game], cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=err,
                                        preexec_fn=no_core)
        wait_ready(game_process, ready, READY_BOUND, 0.05)
        time.sleep(0.2)  # well inside the loop
        game_process.send_signal(signal_number)
        try:
            rc = game_process.wait(timeout=END_BOUND)
        except subprocess.TimeoutExpired:
            game_process.kill()
            game_process.wait()
            sys.exit(f"the game did not end within {END_BOUND} s of SIG{lines[0]}")
    problems = []
    expected = 0 if lines[0] in ("TERM", "INT", "HUP") else -signal_number
    if rc != expected:
        problems.append(f"the game ended with {rc}, not {expected}")
    left = [name for name in os.listdir(temp) if name.startswith("qv_ttt_")]
    if left:
        problems.append(f"temp folders left: {left}")
    for name in gone:
        if os.path.exists(os.path.join(work, name)):
            problems.append(f"{name} was not removed")
    if problems:
        sys.exit("; ".join(problems))


if __name__ == "__main__":
    main()
