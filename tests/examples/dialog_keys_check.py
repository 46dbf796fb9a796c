#!/usr/bin/env python3
"""Answers the runner's message dialog (show_question: Yes, No) of a packed game with
the keyboard in a real window on a virtual X server: Tab and Shift+Tab move a frame
round the buttons (drawn: the dialog changes), Enter and Space press the framed button,
so that No is reached without the mouse; Enter before any Tab is still Yes.

    dialog_keys_check.py GAME WORK_FOLDER

Skipped (exit code 77) when Xvfb, xwd or xdotool is not installed."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from xserver import Failure  # noqa: E402

GAME, WORK = (os.path.abspath(a) for a in sys.argv[1:3])


def dialog_window(env, pid):
    """The dialog: the window of the game that is not the game window ("ask")."""
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        for window in xserver.find_windows(env, pid=pid):
            name = subprocess.run(["xdotool", "getwindowname", str(window)], env=env, capture_output=True,
                                  text=True).stdout.strip()
            if name != "ask":
                return window
        time.sleep(0.1)
    raise Failure("no dialog appeared")


def picture(server, env, window):
    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)], env=env, capture_output=True,
                           text=True, check=True).stdout
    values = dict(line.split("=", 1) for line in shell.split())
    x, y, w, h = (int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
    for _ in range(20):
        rows = xserver.screenshot(server.display)
        if rows:
            return [row[x:x + w] for row in rows[y:y + h]]
        time.sleep(0.1)
    raise Failure("no screenshot could be taken")


def run_case(server, name, keys, expected):
    work = xserver.work_folder(os.path.join(WORK, name), "output.txt", "ready.txt")
    env = server.environment()
    subprocess.run(["xdotool", "mousemove", "--sync", "5", "5"], env=env, check=True)  # off the buttons
    with xserver.Game(GAME, work, env) as game:
        game.wait_file(os.path.join(work, "ready.txt"), 30)
        window = dialog_window(env, game.pid)
        time.sleep(0.5)  # the dialog draws its first frames
        subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], env=env, check=True)
        before = picture(server, env, window)
        for i, key in enumerate(keys):
            subprocess.run(["xdotool", "key", key], env=env, check=True)
            time.sleep(0.3)
            if i == 0 and "Tab" in key and picture(server, env, window) == before:
                raise Failure("%s drew no frame on a button" % key)
        code = game.wait(20, "the game went on waiting in the dialog")
    written = xserver.read_text(os.path.join(work, "output.txt"))
    if code != 0 or written != expected:
        raise Failure("exit code %d and output %r, expected 0 and %r" % (code, written, expected))


CASES = [
    ("tab_tab_return", ["Tab", "Tab", "Return"], "0"),
    ("tab_space", ["Tab", "space"], "1"),
    ("shift_tab_return", ["shift+Tab", "Return"], "0"),
    ("round_the_end", ["Tab", "Tab", "Tab", "Return"], "1"),
    ("return", ["Return"], "1"),
]

sys.exit(xserver.run_cases(("xdotool",), 800, 600, CASES, run_case,
                           "Tab and Shift+Tab frame the buttons, Enter and Space press the framed one"))
