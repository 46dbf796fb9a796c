#!/usr/bin/env python3
"""Runs a packed game in debug mode on a virtual X server and checks its debugger window
("Debug Information"): there is exactly one top-level window of that name, the drawn one,
and its size hints tell the window manager that it may be resized, never below its
first client size, 260 x 344; its toolbar's buttons are laid out in rows within that
width; a button's hint shows under the pointer and goes when the pointer leaves; Escape closes its open menu (the window stays) and its information windows
(opened here by a debugger command).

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
FACE = (242, 243, 245)  # the window's own colour, the theme's face
TOOLBAR = (26, 98)  # the rows of the toolbar below the menu bar and its edge, from the client's top
MENU_AREA = (40, 24, 200, 120)  # where the Watch menu opens, from the client's top left
INFO = "^Global Variables$"
PAUSE = (90, 42)  # the middle of the toolbar's Pause button, from the client's top left
TIP_AREA = (100, 52, 250, 100)  # below and right of it, where its hint opens
AWAY = (600, 460)  # a screen point outside every window of the game


def client_origin(env, window):
    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)], env=env, capture_output=True,
                           text=True, check=True).stdout
    values = dict(line.split("=", 1) for line in shell.split())
    return int(values["X"]), int(values["Y"])


def screen(server):
    for _ in range(20):
        rows = xserver.screenshot(server.display)
        if rows:
            return rows
        time.sleep(0.1)
    raise Failure("no screenshot could be taken")


def area(rows, origin, box):
    x, y = origin
    left, top, right, bottom = box
    return [row[x + left:x + right] for row in rows[y + top:y + bottom]]


def toolbar_problem(server, env, window):
    """Buttons cut off at the window's right edge leave their colour along it."""
    origin = client_origin(env, window)
    strip = area(screen(server), origin, (MIN_W - 10, TOOLBAR[0], MIN_W - 2, TOOLBAR[1]))
    others = sum(p != FACE for row in strip for p in row)
    return "the toolbar reaches the window's right edge (%d pixels)" % others if others else None


def tooltip_problem(server, env, window):
    """The pointer on the Pause button shows its hint below it, and once the pointer has
    left the window the hint is gone."""
    origin = client_origin(env, window)
    before = area(screen(server), origin, TIP_AREA)
    xserver.pointer_to(env, origin[0] + PAUSE[0], origin[1] + PAUSE[1])
    time.sleep(0.5)
    if area(screen(server), origin, TIP_AREA) == before:
        return "the pointer on Pause showed no hint"
    xserver.pointer_to(env, *AWAY)
    time.sleep(0.5)
    if area(screen(server), origin, TIP_AREA) != before:
        return "the hint stayed after the pointer left the debugger"
    return None


def menu_problem(server, env, window):
    """The Watch menu opened by a click, then Escape: the area it covers as before."""
    origin = client_origin(env, window)
    before = area(screen(server), origin, MENU_AREA)
    subprocess.run(["xdotool", "mousemove", "--sync", str(origin[0] + 75), str(origin[1] + 9), "click", "1"], env=env,
                   check=True)
    time.sleep(0.5)
    if area(screen(server), origin, MENU_AREA) == before:
        return "a click on Watch opened no menu"
    # The key to the debugger (without a window manager a click does not move the focus).
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], env=env, check=True)
    subprocess.run(["xdotool", "key", "Escape"], env=env, check=True)
    time.sleep(0.5)
    after = area(screen(server), origin, MENU_AREA)
    if after != before:
        changed = [(x, y) for y, (a, b) in enumerate(zip(before, after)) for x in range(len(a)) if a[x] != b[x]]
        return "Escape left the Watch menu open (%d pixels changed, the first at %r)" % (len(changed), changed[:1])
    if not xserver.find_windows(env, NAME):
        return "Escape closed the debugger with its menu"
    return None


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
    commands = os.path.join(work, "debugger.txt")
    with open(commands, "w") as f:
        f.write("240 Show Global Variables\n")  # some seconds on: after the checks of the debugger itself
    env = dict(server.environment(), QV_DEBUGGER=commands)
    with xserver.Game(GAME, work, env) as game:
        window = xserver.wait_for_window(env, NAME)
        # Whatever else is made beside the first window is made within moments of it;
        # looked at twice while the game runs on.
        for _ in range(2):
            time.sleep(0.5)
            windows = debugger_windows(env)
            if windows != [window]:
                raise Failure("top-level windows named %r: %r, expected one" % (CAPTION, windows))
        problem = size_problem(env, window) or toolbar_problem(server, env, window) or \
            tooltip_problem(server, env, window) or menu_problem(server, env, window)
        if problem:
            raise Failure(problem)
        xserver.wait_for_window(env, INFO)
        time.sleep(0.3)
        xserver.press(env, INFO, "Escape")
        xserver.wait_gone(env, INFO, 10)
        open(os.path.join(work, "stop.txt"), "w").close()
        code = game.wait(20)
        if code != 0:
            raise Failure("the game ended with %d" % code)


sys.exit(xserver.run_cases(("xdotool", "xprop"), 640, 480, [("debugger",)], run_case,
                           "one debugger window, sizeable down to 260 x 344, its toolbar within it, Escape closing its "
                           "menu and its information windows"))
