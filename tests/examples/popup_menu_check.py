#!/usr/bin/env python3
"""Drives the runner's pop-up menu of a packed game in a real window on a virtual X
server: it is shown at the size of its items (nothing of another size is left on the
screen beside it), Up and Down move the selection round the ends past the separator and
draw it, Enter chooses the selected item, the pointer selects the item under it, and
Escape dismisses the menu.

    popup_menu_check.py GAME WORK_FOLDER

The game shows "one|two|-|three" at 100,100 of the screen and writes what show_menu_pos
gave. Skipped (exit code 77) when Xvfb, xwd or xdotool is not installed."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from xserver import Failure  # noqa: E402

GAME, WORK = (os.path.abspath(a) for a in sys.argv[1:3])
MENU_X, MENU_Y = 100, 100
FACE = (242, 243, 245)  # the menu's own colour, the theme's face
ROW = 22  # an item's height: the 16-pixel font and the spacing
FIRST_ROW = 10 + ROW // 2  # the middle of the first item, below the padding


def menu_window(env, pid):
    """The menu: the window of the game that is not the game window ("menu")."""
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        for window in xserver.find_windows(env, pid=pid):
            name = subprocess.run(["xdotool", "getwindowname", str(window)], env=env, capture_output=True,
                                  text=True).stdout.strip()
            if name != "menu":
                return window
        time.sleep(0.1)
    raise Failure("no menu appeared")


def geometry(env, window):
    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)], env=env, capture_output=True,
                           text=True, check=True).stdout
    values = dict(line.split("=", 1) for line in shell.split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def screen(server):
    for _ in range(20):
        rows = xserver.screenshot(server.display)
        if rows:
            return rows
        time.sleep(0.1)
    raise Failure("no screenshot could be taken")


def check_size(server, env, window):
    """Shown at its place and at the size of its items: its face ends at its right edge,
    and nothing of its face lies beyond (a window shown first at another size leaves
    that part behind on a screen without a window manager)."""
    x, y, width, height = geometry(env, window)
    if (x, y) != (MENU_X, MENU_Y) or not 40 <= width < 120 or height < 3 * ROW:
        raise Failure("the menu is at %d,%d and %dx%d" % (x, y, width, height))
    rows = screen(server)
    inside, beyond = rows[y + FIRST_ROW][x + width - 3], rows[y + FIRST_ROW][x + width + 4:x + 170]
    if inside != FACE or FACE in beyond:
        raise Failure("the menu's face is %r at its right edge and %d pixels of it lie beyond" %
                      (inside, beyond.count(FACE)))


def check_drawn_selection(server, env, window, row):
    """The selected item is drawn in another colour than the others."""
    x, y, width, _ = geometry(env, window)
    rows = screen(server)
    for r in range(3):
        colour = rows[y + FIRST_ROW + r * ROW][x + width - 8]  # past the captions, inside the highlight
        if (colour != FACE) != (r == row):
            raise Failure("item %d is drawn %r with item %d selected" % (r, colour, row))


def keys(*names, drawn=None):
    def act(server, env, window):
        subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], env=env, check=True)
        for i, name in enumerate(names):
            if name == "Return" and drawn is not None:
                time.sleep(0.3)  # the next frame shows the selection
                check_drawn_selection(server, env, window, drawn)
            subprocess.run(["xdotool", "key", name], env=env, check=True)
            time.sleep(0.1)
    return act


def pointer_then_return(server, env, window):
    """The pointer on the second item, then Enter."""
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], env=env, check=True)
    subprocess.run(["xdotool", "mousemove", "--sync", str(MENU_X + 20), str(MENU_Y + FIRST_ROW + ROW + 4)], env=env,
                   check=True)
    subprocess.run(["xdotool", "mousemove", "--sync", str(MENU_X + 21), str(MENU_Y + FIRST_ROW + ROW)], env=env,
                   check=True)
    time.sleep(0.3)
    check_drawn_selection(server, env, window, 1)
    subprocess.run(["xdotool", "key", "Return"], env=env, check=True)


def run_case(server, name, act, expected):
    work = xserver.work_folder(os.path.join(WORK, name), "output.txt", "ready.txt")
    env = server.environment()
    # The pointer away from the menu, so that only the keys select.
    subprocess.run(["xdotool", "mousemove", "--sync", "700", "500"], env=env, check=True)
    with xserver.Game(GAME, work, env) as game:
        game.wait_file(os.path.join(work, "ready.txt"), 30)
        window = menu_window(env, game.pid)
        time.sleep(0.3)  # the menu draws its first frames
        check_size(server, env, window)
        act(server, env, window)
        code = game.wait(20, "the game went on waiting in the menu")
    written = xserver.read_text(os.path.join(work, "output.txt"))
    if code != 0 or written != expected:
        raise Failure("exit code %d and output %r, expected 0 and %r" % (code, written, expected))


CASES = [
    ("down_down_return", keys("Down", "Down", "Return", drawn=1), "1"),
    ("past_the_separator", keys("Down", "Down", "Down", "Return", drawn=2), "2"),
    ("round_the_end", keys("Up", "Down", "Return", drawn=0), "0"),
    ("up_from_the_start", keys("Up", "Return", drawn=2), "2"),
    ("return_without_selection", keys("Return", "Escape"), "-1"),
    ("pointer", pointer_then_return, "1"),
]

sys.exit(xserver.run_cases(("xdotool",), 800, 600, CASES, run_case,
                           "the menu is shown at its size; Up, Down, Enter and the pointer choose, Escape dismisses"))
