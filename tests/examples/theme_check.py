#!/usr/bin/env python3
"""Runs a packed game in debug mode on a virtual X server and reads, by the pixels of
screenshots, the look that the runner's own windows share: the debugger ("Debug
Information"), the message box that says the code given to its Execute Code does not
compile, and the error window of a run-time error. Each has the theme's face as its
background (a patch in its client's bottom-left corner), and the message's line of
capitals ("COMPILE ERROR") stands at least READABLE pixels high.

    theme_check.py GAME WORK_FOLDER

Skipped (exit code 77) when Xvfb, xwd or xdotool is not installed."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from xserver import Failure  # noqa: E402

GAME, WORK = (os.path.abspath(a) for a in sys.argv[1:3])
FACE = (242, 243, 245)  # the theme's face
READABLE = 10  # the height of a line of capitals in pixels, at least
DEBUGGER = "^Debug Information$"
QUERY = "^Execute some code\\.$"
BOX = "^%s$" % os.path.basename(GAME)  # the program's name is the box's caption
ERRORS = "^Error Messages$"
SECONDS = 40  # for a window to appear on a busy machine


def geometry(env, window):
    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)], env=env, capture_output=True,
                           text=True, check=True).stdout
    values = dict(line.split("=", 1) for line in shell.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def client(server, env, name):
    """The pixels of the window's client area, as rows, once it has drawn itself."""
    window = xserver.wait_for_window(env, name, SECONDS)
    time.sleep(0.5)  # its first frames
    x, y, width, height = geometry(env, window)
    for _ in range(20):
        rows = xserver.screenshot(server.display)
        if rows:
            return [row[x:x + width] for row in rows[y:y + height]]
        time.sleep(0.1)
    raise Failure("no screenshot of %r could be taken" % name)


def face_problem(name, pixels):
    """The colour of a patch in the client's bottom-left corner, which only the window's
    background covers."""
    height = len(pixels)
    patch = {p for row in pixels[height - 8:height - 3] for p in row[3:8]}
    if patch != {FACE}:
        return "%s: the background is %r, not the theme's %r" % (name, sorted(patch), FACE)
    return None


def text_height(pixels):
    """The height of the first line of dark pixels from the client's top: the text's."""
    dark = [any(max(p) < 140 for p in row) for row in pixels]
    if True not in dark:
        return 0
    top = dark.index(True)
    bottom = top
    while bottom < len(dark) and dark[bottom]:
        bottom += 1
    return bottom - top


def run_case(server, name):
    work = xserver.work_folder(WORK, "error.txt")
    commands = os.path.join(work, "debugger.txt")
    with open(commands, "w") as f:
        f.write("30 Execute Code\n")
    env = dict(server.environment(), QV_DEBUGGER=commands)
    problems = []
    with xserver.Game(GAME, work, env) as game:
        problems.append(face_problem("the debugger", client(server, env, DEBUGGER)))
        # Code that does not compile: the message box says so.
        for key in ("x", "equal", "Return"):
            xserver.press(env, QUERY, key, SECONDS)
        box = client(server, env, BOX)
        problems.append(face_problem("the message box", box))
        height = text_height(box)
        if height < READABLE:
            problems.append("the message box's text is %d pixels high, less than %d" % (height, READABLE))
        xserver.press(env, BOX, "Return", SECONDS)
        xserver.wait_gone(env, BOX, 10)
        open(os.path.join(work, "error.txt"), "w").close()
        problems.append(face_problem("the error window", client(server, env, ERRORS)))
        xserver.press(env, ERRORS, "Escape", SECONDS)  # aborts the game
        game.wait(20, "the game went on after its error was aborted")
    problems = [p for p in problems if p]
    if problems:
        raise Failure("; ".join(problems))


sys.exit(xserver.run_cases(("xdotool",), 640, 480, [("theme",)], run_case,
                           "the debugger, the message box and the error window wear the theme's face, and the "
                           "message box's text stands at least %d pixels high" % READABLE))
