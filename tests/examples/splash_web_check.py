#!/usr/bin/env python3
"""Shows web-page splashes inside the game window of a packed game on a virtual X
server, and reads the game window back from screenshots:

- delay: a local HTML page (green) covers the whole game window, with the close button
  in its top right corner; it ends after its delay of 3 seconds, and only then does the
  game go on;
- input: the game window's clicks, keys and wheel reach the page (its script paints it
  blue on a click, red on the key "a", magenta on the wheel), and a click does not end
  it; Escape does;
- close: a click on the close button ends the page;
- resize: the page is laid out again when the game window changes its size;
- failed: a page that cannot be loaded ends, the message box follows, and the game goes
  on once it is answered.

    splash_web_check.py GAME WORK_FOLDER

Skipped (exit code 77) when Xvfb, xwd or xdotool is not installed."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from xserver import Failure, wait_for_window, wait_gone  # noqa: E402

GAME, WORK = (os.path.abspath(a) for a in sys.argv[1:3])
SCREEN_W, SCREEN_H = 640, 480
GAME_CAPTION = "main"  # the room's caption
WIDTH, HEIGHT = 320, 240  # the room, and so the game window
NEW_WIDTH, NEW_HEIGHT = 400, 300  # the game window made larger
CLOSE = 24  # the close button's side
CLOSE_FACE = (200, 200, 200)
GREEN, BLUE, RED, MAGENTA = (0, 255, 0), (0, 0, 255), (255, 0, 0), (255, 0, 255)
TIMEOUT = 30.0


def run(env, *args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], env=env, capture_output=True, text=True)


def game_window(env, visible=True):
    """The game window's id and the place of its client area on the screen."""
    window = wait_for_window(env, GAME_CAPTION, 40, visible=visible)
    shell = run(env, "getwindowgeometry", "--shell", window).stdout
    values = dict(line.split("=", 1) for line in shell.split() if "=" in line)
    return window, (int(values["X"]), int(values["Y"]))


def page_area(rows, colour):
    """The bounding box (left, top, width, height) of the pixels of the colour, and
    whether the box is that colour all over but for the close button in its top right
    corner."""
    xs, ys = [], []
    for y in range(0, len(rows), 2):
        for x in range(0, len(rows[y]), 2):
            if rows[y][x] == colour:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None, False
    left, top = min(xs), min(ys)
    # The box to the pixel: widen the sampled one to its exact edges.
    while left > 0 and rows[top + 2][left - 1] == colour:
        left -= 1
    while top > 0 and rows[top - 1][left + 2] == colour:
        top -= 1
    right, bottom = max(xs) + 1, max(ys) + 1
    while right < len(rows[0]) and rows[bottom - 3][right] == colour:
        right += 1
    while bottom < len(rows) and rows[bottom][left + 2] == colour:
        bottom += 1
    for y in range(top, bottom, 3):
        for x in range(left, right, 3):
            on_button = x >= right - CLOSE and y < top + CLOSE
            if not on_button and rows[y][x] != colour:
                return (left, top, right - left, bottom - top), False
    return (left, top, right - left, bottom - top), rows[top + 2][right - 3] == CLOSE_FACE


def wait_for_page(server, place, colour, name, size=(WIDTH, HEIGHT)):
    """Screenshots until the page, of the colour, covers exactly the game window of that
    size with the close button in its top right corner."""
    deadline = time.monotonic() + TIMEOUT
    seen = None
    while time.monotonic() < deadline:
        rows = xserver.screenshot(server.display)
        if rows is not None:
            area, whole = page_area(rows, colour)
            seen = (area, whole)
            if whole and area == (place[0], place[1]) + size:
                return
        time.sleep(0.1)
    raise Failure("no %s page over the game window at %r (%d x %d) with its close button (last seen: %r)" % (
        (name, place) + size + (seen,)))


def focus(env, window):
    run(env, "windowfocus", "--sync", window)


def delay(server, env, game, work):
    _, place = game_window(env)
    wait_for_page(server, place, GREEN, "green")
    if os.path.exists(os.path.join(work, "output.txt")):
        raise Failure("the game went on while the page was shown")


def use(server, env, game, work):
    window, place = game_window(env)
    wait_for_page(server, place, GREEN, "green")
    centre = (place[0] + WIDTH // 2, place[1] + HEIGHT // 2)
    xserver.pointer_to(env, *centre)
    run(env, "click", 1)
    wait_for_page(server, place, BLUE, "blue (clicked)")
    focus(env, window)
    run(env, "key", "a")
    wait_for_page(server, place, RED, "red (typed)")
    run(env, "click", 5)  # the wheel, a notch down
    wait_for_page(server, place, MAGENTA, "magenta (wheel)")
    if not game.running() or os.path.exists(os.path.join(work, "output.txt")):
        raise Failure("the page ended before Escape")
    focus(env, window)
    run(env, "key", "Escape")


def close(server, env, game, work):
    _, place = game_window(env)
    wait_for_page(server, place, GREEN, "green")
    xserver.pointer_to(env, place[0] + WIDTH - CLOSE // 2, place[1] + CLOSE // 2)
    run(env, "click", 1)


def resize(server, env, game, work):
    window, place = game_window(env)
    wait_for_page(server, place, GREEN, "green")
    run(env, "windowsize", "--sync", window, NEW_WIDTH, NEW_HEIGHT)
    # Found shown or not: on a busy machine the server may not yet count the window as
    # viewable again after the resize; the page drawn at the new size is the check.
    _, place = game_window(env, visible=False)
    wait_for_page(server, place, GREEN, "green (resized)", (NEW_WIDTH, NEW_HEIGHT))
    focus(env, window)
    run(env, "key", "Escape")


def failed(server, env, game, work):
    """The message box, once the page has ended; Return answers it."""
    box_name = os.path.basename(GAME)  # the program's name is the box's caption
    box = wait_for_window(env, box_name, 40)
    if os.path.exists(os.path.join(work, "output.txt")):
        raise Failure("the game went on before the message box was answered")
    time.sleep(0.3)  # the box draws itself
    for _ in range(5):
        focus(env, box)
        if run(env, "key", "--window", box, "Return").returncode == 0:
            break
        time.sleep(0.2)
    wait_gone(env, box_name, 10)


ENDED = "ended\nkeys held: 0, button: 0\n"
CASES = [
    ("delay", delay, "waited: 1\nkeys held: 0, button: 0\n"),
    ("input", use, ENDED),
    ("close", close, ENDED),
    ("resize", resize, ENDED),
    ("failed", failed, ENDED),
]


def run_case(server, name, act, expected):
    """The case in a fresh folder: the game shows its page, the check acts on it and the
    game ends by itself."""
    xserver.run_game_case(GAME, WORK, server, name, act, expected, TIMEOUT)


sys.exit(xserver.run_cases(("xdotool",), SCREEN_W, SCREEN_H, CASES, run_case,
                           "a local page covers the game window for its delay, takes its clicks, keys and wheel "
                           "until Escape, ends by its close button, is laid out again on resize, and a failed one "
                           "is reported"))
