#!/usr/bin/env python3
"""Runs a packed game whose window hides its caption buttons on a virtual X server, under
openbox when it is installed and without a window manager, and checks what the window
asks of the manager (its _MOTIF_WM_HINTS: flags, functions, decorations): without
buttons no closing, minimising or maximising and a caption without buttons; with them
(after window_set_showicons) the manager's own decorations; hidden again in a sizeable
window, the frame still sizes. Under openbox also what the manager then allows
(_NET_WM_ALLOWED_ACTIONS): moving always, sizing only in the sizeable window, and the
buttons once shown. openbox reads the hints' moving and sizing but by its own rule never
lets them take away its close, minimise and maximise buttons, so their absence is not
checked.

    caption_buttons_check.py GAME WORK_FOLDER

Skipped (exit code 77) when Xvfb, xwd, xdotool or xprop is not installed."""
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from xserver import Failure  # noqa: E402

GAME, WORK = (os.path.abspath(a) for a in sys.argv[1:3])
NAME = "^buttons$"
# Motif hints: functions and decorations given (3) with move (4), or move and resize (6);
# a border and a caption (0xa), with a resize handle (0xe); or decorations alone (2),
# all of them (1).
HIDDEN = [0x3, 0x4, 0xa, 0x0, 0x0]
SHOWN = [0x2, 0x0, 0x1, 0x0, 0x0]
HIDDEN_SIZEABLE = [0x3, 0x6, 0xe, 0x0, 0x0]


def motif_hints(env, window):
    out = subprocess.run(["xprop", "-id", str(window), "_MOTIF_WM_HINTS"], env=env, capture_output=True,
                         text=True).stdout
    match = re.search(r"=\s*(.*)", out)
    return [int(v, 0) for v in match.group(1).split(",")] if match else None


def allowed_actions(env, window):
    out = subprocess.run(["xprop", "-id", str(window), "_NET_WM_ALLOWED_ACTIONS"], env=env, capture_output=True,
                         text=True).stdout
    return set(re.findall(r"_NET_WM_ACTION_(\w+)", out))


def wait_state(env, window, what, hints, managed, present, absent):
    deadline = time.monotonic() + 20
    last = None
    while time.monotonic() < deadline:
        got = motif_hints(env, window)
        actions = allowed_actions(env, window) if managed else set()
        last = "hints %r, allowed %r" % (got, sorted(actions))
        if got == hints and (not managed or (present <= actions and not absent & actions)):
            return
        time.sleep(0.2)
    raise Failure("%s: %s; expected hints %r%s" % (what, last, hints,
                                                  ", allowing %r and not %r" % (sorted(present), sorted(absent))
                                                  if managed else ""))


def run_case(server, name, managed):
    work = xserver.work_folder(os.path.join(WORK, name), "stop.txt", "show.txt", "sizeable.txt")
    env = server.environment()
    manager = None
    if managed:
        manager = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(1.0)
    try:
        with xserver.Game(GAME, work, env) as game:
            window = xserver.wait_for_window(env, NAME)
            wait_state(env, window, "at start", HIDDEN, managed, {"MOVE"}, {"RESIZE"})
            open(os.path.join(work, "show.txt"), "w").close()
            wait_state(env, window, "shown", SHOWN, managed, {"MOVE", "CLOSE", "MINIMIZE"}, set())
            open(os.path.join(work, "sizeable.txt"), "w").close()
            wait_state(env, window, "hidden, sizeable", HIDDEN_SIZEABLE, managed, {"MOVE", "RESIZE"}, set())
            open(os.path.join(work, "stop.txt"), "w").close()
            code = game.wait(20)
            if code != 0:
                raise Failure("the game ended with %d" % code)
    finally:
        if manager:
            manager.terminate()
            manager.wait()


cases = [("bare", False)]
if shutil.which("openbox"):
    cases.append(("managed", True))
else:
    print("openbox is not installed: the window manager's answer is not checked")
sys.exit(xserver.run_cases(("xdotool", "xprop"), 640, 480, cases, run_case,
                           "caption buttons hidden, shown and hidden again as asked"))
