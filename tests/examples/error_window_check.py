#!/usr/bin/env python3
"""Drives the drawn error window of a packed game in a real window on a virtual X server:
Escape, Return and the close box abort the game (exit code 2, nothing written), Alt+I
and a click on Ignore let it go on (exit code 0, "went on" written).

    error_window_check.py GAME WORK_FOLDER

Skipped (exit code 77) when Xvfb, xwd or xdotool is not installed."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from xserver import Failure  # noqa: E402

GAME, WORK = (os.path.abspath(a) for a in sys.argv[1:3])
SCREEN_W, SCREEN_H = 800, 600
CAPTION = "Error Messages"
WINDOW_W, WINDOW_H = 499, 361
EXIT_ENDED, EXIT_ABORTED = 0, 2


def click_ignore(server, env, window):
    """A click on Ignore, the second button of the row along the window's bottom: the
    list window lays its buttons out from the left padding (10) with a width of six
    times its 16-pixel font and 8 pixels between them, 24 pixels high, 10 above the
    bottom edge."""
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)], env=env,
                              capture_output=True, text=True, check=True).stdout
    values = dict(line.split("=", 1) for line in geometry.split())
    x = int(values["X"]) + 10 + 96 + 8 + 48
    y = int(values["Y"]) + WINDOW_H - 10 - 12
    xserver.pointer_to(env, x, y)
    subprocess.run(["xdotool", "click", "1"], env=env, check=True)


def key(name):
    return lambda server, env, window: subprocess.run(["xdotool", "key", name], env=env, check=True)


def close_box(server, env, window):
    xserver.send_close(server.display, window)


def run_case(server, name, act, expected_code, expected_output):
    """Starts the game, waits for the error window, acts on it and checks how the game
    ended."""
    work = xserver.work_folder(os.path.join(WORK, name), "output.txt")
    env = server.environment()
    with xserver.Game(GAME, work, env) as game:
        window = xserver.wait_drawn(server, env, CAPTION, visible=False)
        act(server, env, window)
        code = game.wait(20, "the game went on running with the error window left")
    written = xserver.read_text(os.path.join(work, "output.txt"))
    if code != expected_code or written != expected_output:
        raise Failure("exit code %d and output %r, expected %d and %r" % (code, written, expected_code,
                                                                         expected_output))


CASES = [
    ("escape", key("Escape"), EXIT_ABORTED, None),
    ("return", key("Return"), EXIT_ABORTED, None),
    ("close_box", close_box, EXIT_ABORTED, None),
    ("alt_i", key("alt+i"), EXIT_ENDED, "went on"),
    ("click_ignore", click_ignore, EXIT_ENDED, "went on"),
]

sys.exit(xserver.run_cases(("xdotool",), SCREEN_W, SCREEN_H, CASES, run_case,
                           "Escape, Return and the close box abort; Alt+I and a click on Ignore go on"))
