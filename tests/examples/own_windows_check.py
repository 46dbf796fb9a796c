#!/usr/bin/env python3
"""Shows web-page splashes and the game information of a packed game in windows of
their own on a virtual X server:

- modal: a local HTML page (green) is drawn in its window at the splash's place, with
  the close button in its top right corner; the window closes after its delay of 3
  seconds and only then does the game go on;
- modeless: the page stays beside the game, which keeps stepping, until Escape closes
  the window;
- failed: a page that cannot be loaded closes its window and the message box follows,
  and the game goes on once it is answered;
- info: the game information (green) beside the game, which keeps stepping while the
  page is open, until Escape closes it.

    own_windows_check.py GAME WORK_FOLDER

Skipped (exit code 77) when Xvfb, xwd or xdotool is not installed."""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from xserver import Failure  # noqa: E402

GAME, WORK = (os.path.abspath(a) for a in sys.argv[1:3])
SCREEN_W, SCREEN_H = 640, 480
CAPTION = "Web Splash"
INFO_CAPTION = "About the game"
LEFT, TOP, WIDTH, HEIGHT = 40, 30, 300, 200  # the splash's and the game information's place
SCROLL_BAR = 20  # at most, along the game information's right edge
MARGIN = 8  # between the game information's edges and its text
CLOSE = 24  # the close button's side
GREEN = (0, 255, 0)
TIMEOUT = 30.0
FIND_TIMEOUT = 40  # a page's window on a busy machine


def wait_for_page(display, top_right):
    """Screenshots until the page is drawn: green over the window's area (but for the top
    right corner, which holds the close button: not green; with no corner, a page that
    fits, the window is green up to its right edge, without a scroll bar, and its text
    keeps a margin of MARGIN), and the screen around the window not green."""
    close_w, close_h = top_right or (0, 0)
    deadline = time.monotonic() + TIMEOUT
    problem = "no screenshot could be taken"
    while time.monotonic() < deadline:
        rows = xserver.screenshot(display)
        if rows is not None:
            inside = [rows[y][x] for y in range(TOP + close_h + 4, TOP + HEIGHT - 4, 8)
                      for x in range(LEFT + 4, LEFT + WIDTH - SCROLL_BAR, 8)]
            green = sum(p == GREEN for p in inside)
            corner = rows[TOP + close_h // 2][LEFT + WIDTH - close_w // 2]
            outside = [rows[TOP - 4][LEFT + 10], rows[TOP + 10][LEFT - 4], rows[TOP + HEIGHT + 4][LEFT + 10],
                       rows[TOP + 10][LEFT + WIDTH + 4]]
            if top_right is None:
                # No scroll bar along the right edge, nothing but the page's colour in the
                # margin along the top and the left.
                edges = [rows[y][x] for y in range(TOP + 2, TOP + HEIGHT - 2, 4)
                         for x in range(LEFT + WIDTH - SCROLL_BAR, LEFT + WIDTH - 1, 2)]
                edges += [rows[y][x] for y in range(TOP + 1, TOP + HEIGHT - 1, 2) for x in range(LEFT + 1, LEFT + MARGIN)]
                edges += [rows[y][x] for y in range(TOP + 1, TOP + MARGIN) for x in range(LEFT + 1, LEFT + WIDTH - 1, 2)]
                corner = None if all(p == GREEN for p in edges) else GREEN
            if green >= len(inside) * 0.9 and corner != GREEN and GREEN not in outside:
                return
            problem = "%d of %d points in the window green, top right corner %r, around it %r" % (
                green, len(inside), corner, outside)
        time.sleep(0.2)
    raise Failure("the page was not drawn: " + problem)


def modal(server, env, game, work):
    xserver.wait_for_window(env, CAPTION, FIND_TIMEOUT)
    wait_for_page(server.display, (CLOSE, CLOSE))
    if os.path.exists(os.path.join(work, "ready.txt")):
        raise Failure("the game went on while the page was shown")
    xserver.wait_gone(env, CAPTION, TIMEOUT)


def modeless(server, env, game, work):
    xserver.wait_for_window(env, CAPTION, FIND_TIMEOUT)
    game.wait_file(os.path.join(work, "ready.txt"), TIMEOUT)  # returned at once, the page still up
    wait_for_page(server.display, (CLOSE, CLOSE))
    xserver.press(env, CAPTION, "Escape", FIND_TIMEOUT)
    xserver.wait_gone(env, CAPTION, 10)
    open(os.path.join(work, "stop.txt"), "w").close()


def failed(server, env, game, work):
    """The message box, once the page's window has gone; Return answers it."""
    box_name = os.path.basename(GAME)  # the program's name is the box's caption
    xserver.wait_for_window(env, box_name, FIND_TIMEOUT)
    if xserver.find_windows(env, CAPTION):
        raise Failure("the page's window stayed beside the message box")
    time.sleep(0.3)  # the box draws itself
    xserver.press(env, box_name, "Return", FIND_TIMEOUT)
    xserver.wait_gone(env, box_name, 10)
    game.wait_file(os.path.join(work, "stepped.txt"), TIMEOUT)  # the game goes on once it is answered
    open(os.path.join(work, "stop.txt"), "w").close()


def info(server, env, game, work):
    xserver.wait_for_window(env, INFO_CAPTION, FIND_TIMEOUT)
    wait_for_page(server.display, None)  # one line: no scroll bar
    game.wait_file(os.path.join(work, "stepped.txt"), TIMEOUT)  # forty steps with the page open
    if not xserver.find_windows(env, INFO_CAPTION):
        raise Failure("the game information closed by itself")
    xserver.press(env, INFO_CAPTION, "Escape", FIND_TIMEOUT)
    xserver.wait_gone(env, INFO_CAPTION, 10)
    open(os.path.join(work, "stop.txt"), "w").close()


CASES = [
    ("modal", modal, "waited: 1\n"),
    ("modeless", modeless, "returned at once\nstepped on: 1\n"),
    ("failed", failed, "returned at once\nstepped on: 1\n"),
    ("info", info, "returned at once\nstepped on: 1\n"),
]


def run_case(server, name, act, expected):
    xserver.run_game_case(GAME, WORK, server, name, act, expected, TIMEOUT)


sys.exit(xserver.run_cases(("xdotool",), SCREEN_W, SCREEN_H, CASES, run_case,
                           "a local page is shown for its delay, beside the game until Escape, a failed one is "
                           "reported, and the game information stays beside the running game until Escape"))
