#!/usr/bin/env python3
"""Runs the packed example game in a real window on a virtual X server and checks
screenshots taken from the X server: the banner drawn exactly with the title beside it,
the floor tiled under it, balls and stars on it, the line of help at its foot, and the
scene moving between two screenshots.

    screen_check.py GAME IMAGES_FOLDER WORK_FOLDER

IMAGES_FOLDER holds make_images.py, whose drawing gives the expected floor colours."""
import os
import subprocess
import sys
import time

GAME, IMAGES, WORK = (os.path.abspath(a) for a in sys.argv[1:4])
sys.path.insert(0, IMAGES)
import make_images  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from xserver import screenshot  # noqa: E402

BANNER_X, BANNER_Y = 160, 16  # where the room puts the banner
SCREEN_W, SCREEN_H = 800, 600
ROOM_W, ROOM_H = 640, 480
# The room start fits the window to the room and centres it on the screen; without a
# window manager the client area is where the window is.
CENTRED = ((SCREEN_W - ROOM_W) // 2, (SCREEN_H - ROOM_H) // 2)
FLOOR_TOP = 80
FRAME = (230, 230, 210)
TIMEOUT = 30.0


def find_origin(rows):
    """The window's top-left corner, from the banner's top-left frame pixel."""
    for y, row in enumerate(rows):
        for x, p in enumerate(row):
            if p == FRAME and x + 1 < len(row) and row[x + 1] == FRAME and rows[y + 1][x] == FRAME:
                return x - BANNER_X, y - BANNER_Y
    return None


def problems(rows):
    """What is wrong with the screenshot (empty when it shows the scene)."""
    origin = find_origin(rows)
    if origin is None:
        return ["no banner on the screen"]
    ox, oy = origin
    room = lambda x, y: rows[oy + y][ox + x]  # noqa: E731
    found = []
    if origin != CENTRED:
        found.append("the window is at %d,%d, not centred at %d,%d" % (ox, oy) + CENTRED)
    expected_banner = {(0, 0): FRAME, (10, 10): (25, 30, 45), (40, 24): (230, 60, 50),
                       (160, 24): (250, 210, 40), (280, 24): (70, 200, 90), (319, 47): FRAME}
    for (bx, by), colour in expected_banner.items():
        got = room(BANNER_X + bx, BANNER_Y + by)
        if got != colour:
            found.append("banner pixel %d,%d is %r, not %r" % (bx, by, got, colour))
    # The floor: most sampled points show the tile's own colour at their room position.
    samples = matches = 0
    red = blue = yellow = 0
    for y in range(0, 480, 3):
        for x in range(0, 640, 3):
            r, g, b = room(x, y)
            if y >= FLOOR_TOP:
                red += r > 150 and g < 110 and b < 100
                blue += b > 180 and r < 120 and g < 140
                yellow += r > 150 and g > 130 and b < 80
            if y >= 64 and y % 6 == 0 and x % 6 == 0:
                samples += 1
                matches += make_images.floor(x % 64, y % 64)[:3] == (r, g, b)
    # The title beside the banner and the line of help at the foot of the room, in white.
    for name, top, right, least in (("title", 32, 160, 40), ("line of help", 456, 600, 200)):
        white = sum(room(x, y) == (255, 255, 255) for y in range(top, top + 16) for x in range(16, right))
        if white < least:
            found.append("the %s is not drawn (%d white pixels)" % (name, white))
    if matches < samples * 0.8:
        found.append("only %d of %d floor samples show the tiled floor" % (matches, samples))
    for name, count, least in (("red ball", red, 40), ("blue ball", blue, 20), ("star", yellow, 20)):
        if count < least:
            found.append("%d %s samples (at least %d wanted)" % (count, name, least))
    return found


def play_area(rows):
    origin = find_origin(rows)
    ox, oy = origin
    return [row[ox:ox + 640] for row in rows[oy + FLOOR_TOP:oy + 480]]


def main():
    os.makedirs(WORK, exist_ok=True)
    if not xserver.available():
        print("skipped: Xvfb or xwd is not installed")
        return xserver.SKIPPED
    try:
        with xserver.XServer(SCREEN_W, SCREEN_H) as server:
            return check(server.display, server.environment())
    except RuntimeError as error:
        print(error)
        return 1


def check(display, env):
    game = subprocess.Popen([GAME], cwd=WORK, env=env, stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(WORK, "stderr.txt"), "wb"))
    try:
        deadline = time.monotonic() + TIMEOUT
        first = None
        rows = None
        last = ["nothing checked"]
        while time.monotonic() < deadline:
            time.sleep(0.5)
            if game.poll() is not None:
                print("the game ended with %d before its scene was seen" % game.returncode)
                with open(os.path.join(WORK, "stderr.txt"), "rb") as err:
                    print(err.read().decode("latin-1")[-2000:])
                return 1
            shot = screenshot(display)
            if shot is None:
                last = ["no screenshot could be taken"]
                continue
            rows = shot
            last = problems(rows)
            if last:
                continue
            if first is None:
                first = play_area(rows)
                continue
            if play_area(rows) != first:
                print("the scene is drawn and moving")
                return 0
            last = ["the scene does not move"]
        print("after %.0f s: %s" % (TIMEOUT, "; ".join(last)))
        if rows:
            shot = os.path.join(WORK, "screen.png")
            make_images.write_png(shot, len(rows[0]), len(rows), lambda x, y: rows[y][x] + (255,))
            print("the last screenshot: " + shot)
        return 1
    finally:
        game.terminate()
        try:
            game.wait(5)
        except subprocess.TimeoutExpired:
            game.kill()


sys.exit(main())
