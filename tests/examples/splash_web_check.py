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
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402

GAME, WORK = (os.path.abspath(a) for a in sys.argv[1:3])
SCREEN_W, SCREEN_H = 640, 480
GAME_CAPTION = "main"  # the room's caption
WIDTH, HEIGHT = 320, 240  # the room, and so the game window
NEW_WIDTH, NEW_HEIGHT = 400, 300  # the game window made larger
CLOSE = 24  # the close button's side
CLOSE_FACE = (200, 200, 200)
GREEN, BLUE, RED, MAGENTA = (0, 255, 0), (0, 0, 255), (255, 0, 0), (255, 0, 255)
TIMEOUT = 30.0


class Failure(Exception):
    pass


def run(env, *args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], env=env, capture_output=True, text=True)


def find_window(env, name, seconds=40):
    """The first visible window of that name; looked for again while it is not there (a
    search can also fail when another window goes away under it)."""
    deadline = time.monotonic() + seconds
    while True:
        ids = run(env, "search", "--onlyvisible", "--name", name).stdout.split()
        if ids:
            return int(ids[0])
        if time.monotonic() > deadline:
            raise Failure("no window named %r appeared" % name)
        time.sleep(0.2)


def window_exists(env, name):
    return bool(run(env, "search", "--onlyvisible", "--name", name).stdout.split())


def game_window(env):
    """The game window's id and the place of its client area on the screen."""
    window = find_window(env, GAME_CAPTION)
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


def wait_end(game):
    try:
        return game.wait(TIMEOUT)
    except subprocess.TimeoutExpired:
        raise Failure("the game did not end")


def delay(server, env, game, work):
    _, place = game_window(env)
    wait_for_page(server, place, GREEN, "green")
    if os.path.exists(os.path.join(work, "output.txt")):
        raise Failure("the game went on while the page was shown")


def use(server, env, game, work):
    window, place = game_window(env)
    wait_for_page(server, place, GREEN, "green")
    centre = (place[0] + WIDTH // 2, place[1] + HEIGHT // 2)
    run(env, "mousemove", "--sync", *centre)
    run(env, "click", 1)
    wait_for_page(server, place, BLUE, "blue (clicked)")
    focus(env, window)
    run(env, "key", "a")
    wait_for_page(server, place, RED, "red (typed)")
    run(env, "click", 5)  # the wheel, a notch down
    wait_for_page(server, place, MAGENTA, "magenta (wheel)")
    if game.poll() is not None or os.path.exists(os.path.join(work, "output.txt")):
        raise Failure("the page ended before Escape")
    focus(env, window)
    run(env, "key", "Escape")


def close(server, env, game, work):
    _, place = game_window(env)
    wait_for_page(server, place, GREEN, "green")
    run(env, "mousemove", "--sync", place[0] + WIDTH - CLOSE // 2, place[1] + CLOSE // 2)
    run(env, "click", 1)


def resize(server, env, game, work):
    window, place = game_window(env)
    wait_for_page(server, place, GREEN, "green")
    run(env, "windowsize", "--sync", window, NEW_WIDTH, NEW_HEIGHT)
    _, place = game_window(env)
    wait_for_page(server, place, GREEN, "green (resized)", (NEW_WIDTH, NEW_HEIGHT))
    focus(env, window)
    run(env, "key", "Escape")


def failed(server, env, game, work):
    """The message box, once the page has ended; Return answers it."""
    box_name = os.path.basename(GAME)  # the program's name is the box's caption
    box = find_window(env, box_name)
    if os.path.exists(os.path.join(work, "output.txt")):
        raise Failure("the game went on before the message box was answered")
    time.sleep(0.3)  # the box draws itself
    for _ in range(5):
        focus(env, box)
        if run(env, "key", "--window", box, "Return").returncode == 0:
            break
        time.sleep(0.2)
    deadline = time.monotonic() + 10
    while window_exists(env, box_name):
        if time.monotonic() > deadline:
            raise Failure("the message box is still there")
        time.sleep(0.1)


ENDED = "ended\nkeys held: 0, button: 0\n"
CASES = [
    ("delay", delay, "waited: 1\nkeys held: 0, button: 0\n"),
    ("input", use, ENDED),
    ("close", close, ENDED),
    ("resize", resize, ENDED),
    ("failed", failed, ENDED),
]


def run_case(server, name, act, expected):
    work = os.path.join(WORK, name)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(os.path.join(work, "case.txt"), "w") as f:
        f.write(name + "\n")
    env = server.environment()
    game = subprocess.Popen([GAME], cwd=work, env=env, stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(work, "stderr.txt"), "wb"))
    try:
        act(server, env, game, work)
        code = wait_end(game)
        path = os.path.join(work, "output.txt")
        output = open(path).read() if os.path.exists(path) else None
        if code != 0 or output != expected:
            raise Failure("exit code %d and output %r, expected 0 and %r" % (code, output, expected))
        return None
    except Failure as failure:
        return "%s: %s" % (name, failure)
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()


def main():
    if not xserver.available("xdotool"):
        print("skipped: Xvfb, xwd or xdotool is not installed")
        return xserver.SKIPPED
    try:
        with xserver.XServer(SCREEN_W, SCREEN_H) as server:
            problems = [p for p in (run_case(server, *case) for case in CASES) if p]
    except RuntimeError as error:
        print(error)
        return 1
    for problem in problems:
        print(problem)
    if not problems:
        print("a local page covers the game window for its delay, takes its clicks, keys and wheel until Escape, "
              "ends by its close button, is laid out again on resize, and a failed one is reported")
    return 1 if problems else 0


sys.exit(main())
