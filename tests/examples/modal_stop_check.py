#!/usr/bin/env python3
"""Sends SIGTERM to a packed game while one of the runner's modal windows is open in a
real window on a virtual X server, for each kind of window: the window closes and the
game ends in order (exit code 0, its end events run, no temp folder left) instead of
waiting for an answer until the stop's grace time ends it by force.

    modal_stop_check.py GAME WORK_FOLDER

Skipped (exit code 77) when Xvfb, xwd or xdotool is not installed."""
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from xserver import Failure  # noqa: E402

GAME, WORK = (os.path.abspath(a) for a in sys.argv[1:3])
KINDS = ["message", "question", "input", "score", "error", "menu", "splash"]
EXPECTED = "caEX"  # create, the code after the window up to its next call, room end, game end
END_BOUND = 10  # seconds; the window closes within a tenth of one, the grace time is 3


def run_case(server, kind):
    work = xserver.work_folder(os.path.join(WORK, kind), "output.txt", "ready.txt")
    temp = xserver.work_folder(os.path.join(work, "tmp"))
    env = dict(server.environment(), TEMP=temp)
    with xserver.Game(GAME, work, env, [kind]) as game:
        # The game window and the modal window over it.
        deadline = time.monotonic() + 30
        while not (os.path.exists(os.path.join(work, "ready.txt")) and
                   len(xserver.find_windows(env, pid=game.pid)) >= 2):
            if not game.running():
                raise Failure("the game ended with %d before its window opened" % game.process.returncode)
            if time.monotonic() > deadline:
                raise Failure("no modal window appeared")
            time.sleep(0.1)
        time.sleep(0.5)  # inside the window's loop
        game.process.send_signal(signal.SIGTERM)
        code = game.wait(END_BOUND, "the game went on running after SIGTERM")
    written = xserver.read_text(os.path.join(work, "output.txt"))
    left = [name for name in os.listdir(temp) if name.startswith("qv_ttt_")]
    if code != 0 or written != EXPECTED or left:
        raise Failure("exit code %d, output %r, temp folders %r; expected 0, %r, none" % (code, written, left,
                                                                                         EXPECTED))


sys.exit(xserver.run_cases(("xdotool",), 800, 600, [(kind,) for kind in KINDS], run_case,
                           "SIGTERM closed every modal window and ended the game in order: " + ", ".join(KINDS)))
