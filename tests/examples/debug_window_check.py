#!/usr/bin/env python3
"""Runs a packed game in debug mode on a virtual X server and reads the size hints of
its debugger window ("Debug Information"): the window tells the window manager that it
may be resized, and never below its first client size, 260 x 344.

    debug_window_check.py GAME WORK_FOLDER

Skipped (exit code 77) when Xvfb, xwd, xdotool or xprop is not installed."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402

GAME, WORK = (os.path.abspath(a) for a in sys.argv[1:3])
CAPTION = "Debug Information"
MIN_W, MIN_H = 260, 344


def check(server):
    os.makedirs(WORK, exist_ok=True)
    stop = os.path.join(WORK, "stop.txt")
    if os.path.exists(stop):
        os.remove(stop)
    env = server.environment()
    game = subprocess.Popen([GAME], cwd=WORK, env=env, stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(WORK, "stderr.txt"), "wb"))
    try:
        found = subprocess.run(["timeout", "20", "xdotool", "search", "--sync", "--onlyvisible", "--name", CAPTION],
                               env=env, capture_output=True, text=True)
        if found.returncode != 0 or not found.stdout.split():
            return "no debugger window appeared"
        # The drawn debugger window: the one whose hints let it grow.
        problems = []
        for window in found.stdout.split():
            hints = subprocess.run(["xprop", "-id", window, "WM_NORMAL_HINTS"], env=env, capture_output=True,
                                   text=True).stdout
            minimum = re.search(r"minimum size: (\d+) by (\d+)", hints)
            maximum = re.search(r"maximum size: (\d+) by (\d+)", hints)
            if maximum:
                problems.append("window %s cannot grow: %r" % (window, hints))
            elif not minimum or (int(minimum.group(1)), int(minimum.group(2))) != (MIN_W, MIN_H):
                problems.append("window %s has not the minimum size %d x %d: %r" % (window, MIN_W, MIN_H, hints))
            else:
                break
        else:
            return "; ".join(problems)
        open(stop, "w").close()
        try:
            code = game.wait(20)
        except subprocess.TimeoutExpired:
            return "the game did not end"
        return None if code == 0 else "the game ended with %d" % code
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()


def main():
    if not xserver.available("xdotool", "xprop"):
        print("skipped: Xvfb, xwd, xdotool or xprop is not installed")
        return xserver.SKIPPED
    try:
        with xserver.XServer(640, 480) as server:
            problem = check(server)
    except RuntimeError as error:
        print(error)
        return 1
    print(problem or "the debugger window is sizeable down to 260 x 344")
    return 1 if problem else 0


sys.exit(main())
