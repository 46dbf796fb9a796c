#!/usr/bin/env python3
"""Runs a packed game in debug mode on a virtual X server and checks its debugger window
("Debug Information"): there is exactly one top-level window of that name, the drawn one,
and its size hints tell the window manager that it may be resized, never below its
first client size, 260 x 344.

    debug_window_check.py GAME WORK_FOLDER

Skipped (exit code 77) when Xvfb, xwd, xdotool or xprop is not installed."""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from xserver import Failure  # noqa: E402

GAME, WORK = (os.path.abspath(a) for a in sys.argv[1:3])
CAPTION = "Debug Information"
NAME = "^%s$" % CAPTION
MIN_W, MIN_H = 260, 344


def size_problem(env, window):
    """What is wrong with the window's size hints, or None."""
    hints = subprocess.run(["xprop", "-id", str(window), "WM_NORMAL_HINTS"], env=env, capture_output=True,
                           text=True).stdout
    minimum = re.search(r"minimum size: (\d+) by (\d+)", hints)
    if re.search(r"maximum size: (\d+) by (\d+)", hints):
        return "window %s cannot grow: %r" % (window, hints)
    if not minimum or (int(minimum.group(1)), int(minimum.group(2))) != (MIN_W, MIN_H):
        return "window %s has not the minimum size %d x %d: %r" % (window, MIN_W, MIN_H, hints)
    return None


def debugger_windows(env):
    """Every top-level window of the debugger's name, shown or not."""
    return xserver.find_windows(env, NAME, visible=False, top_level=True)


def run_case(server, name):
    work = xserver.work_folder(WORK, "stop.txt")
    env = server.environment()
    with xserver.Game(GAME, work, env) as game:
        window = xserver.wait_for_window(env, NAME)
        # Whatever else is made beside the first window is made within moments of it;
        # looked at twice while the game runs on.
        for _ in range(2):
            time.sleep(0.5)
            windows = debugger_windows(env)
            if windows != [window]:
                raise Failure("top-level windows named %r: %r, expected one" % (CAPTION, windows))
        problem = size_problem(env, window)
        if problem:
            raise Failure(problem)
        open(os.path.join(work, "stop.txt"), "w").close()
        code = game.wait(20)
        if code != 0:
            raise Failure("the game ended with %d" % code)


sys.exit(xserver.run_cases(("xdotool", "xprop"), 640, 480, [("debugger",)], run_case,
                           "one debugger window, sizeable down to 260 x 344"))
