#!/usr/bin/env python3
"""Sends SIGTERM to a packed game while one of the runner's modal windows is open in a
real window on a virtual X server, for each kind of window: the window closes and the
game ends in order (exit code 0, its end events run, no temp folder left) instead of
waiting for an answer until the stop's grace time ends it by force.

    modal_stop_check.py GAME WORK_FOLDER

Skipped (exit code 77) when Xvfb, xwd or xdotool is not installed."""
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402

GAME, WORK = (os.path.abspath(a) for a in sys.argv[1:3])
KINDS = ["message", "question", "input", "score", "error", "menu", "splash"]
EXPECTED = "caEX"  # create, the code after the window up to its next call, room end, game end
END_BOUND = 10  # seconds; the window closes within a tenth of one, the grace time is 3


def visible_windows(env, pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                           capture_output=True, text=True)
    return found.stdout.split()


def run_case(server, kind):
    work = os.path.join(WORK, kind)
    temp = os.path.join(work, "tmp")
    os.makedirs(temp, exist_ok=True)
    for name in ("output.txt", "ready.txt"):
        if os.path.exists(os.path.join(work, name)):
            os.remove(os.path.join(work, name))
    env = dict(server.environment(), TEMP=temp)
    game = subprocess.Popen([GAME, kind], cwd=work, env=env, stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(work, "stderr.txt"), "wb"))
    try:
        # The game window and the modal window over it.
        deadline = time.monotonic() + 30
        while not (os.path.exists(os.path.join(work, "ready.txt")) and len(visible_windows(env, game.pid)) >= 2):
            if game.poll() is not None:
                return "%s: the game ended with %d before its window opened" % (kind, game.returncode)
            if time.monotonic() > deadline:
                return "%s: no modal window appeared" % kind
            time.sleep(0.1)
        time.sleep(0.5)  # inside the window's loop
        game.send_signal(signal.SIGTERM)
        try:
            code = game.wait(END_BOUND)
        except subprocess.TimeoutExpired:
            return "%s: the game went on running after SIGTERM" % kind
        output = os.path.join(work, "output.txt")
        written = open(output).read() if os.path.exists(output) else None
        left = [name for name in os.listdir(temp) if name.startswith("qv_ttt_")]
        if code != 0 or written != EXPECTED or left:
            return "%s: exit code %d, output %r, temp folders %r; expected 0, %r, none" % (
                kind, code, written, left, EXPECTED)
        return None
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()


def main():
    if not xserver.available("xdotool"):
        print("skipped: Xvfb, xwd or xdotool is not installed")
        return xserver.SKIPPED

    def run_all(server):
        return [problem for problem in (run_case(server, kind) for kind in KINDS) if problem]

    return xserver.run_checks(800, 600, run_all, "SIGTERM closed every modal window and ended the game in order: " +
                              ", ".join(KINDS))

sys.exit(main())
