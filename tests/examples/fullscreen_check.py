#!/usr/bin/env python3
"""Runs a packed game that starts in full screen on a virtual X server of another shape
than its room (1000 x 600 for a 320 x 240 room drawn at the largest scale that fits),
and checks screenshots: in full screen the window covers the screen and the room is
drawn 2.5 times as large in the middle 800 x 600 pixels with the outside colour in the
bands beside it; space (window_set_fullscreen) brings the window back to the room's size
centred on the screen, and space again to full screen.

Once without a window manager (the window does it itself), once under openbox when it
is installed (the manager keeps the window in full screen).

    fullscreen_check.py GAME WORK_FOLDER

Skipped (exit code 77) when Xvfb, xwd or xdotool is not installed."""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from xserver import Failure  # noqa: E402

GAME, WORK = (os.path.abspath(a) for a in sys.argv[1:3])
SCREEN_W, SCREEN_H = 1000, 600
ROOM_W, ROOM_H = 320, 240
CAPTION = "quarters"
OUTSIDE = (0, 64, 128)  # OutsideColor 0x804000: blue, green, red bytes
RED, BLUE, GREEN = (255, 0, 0), (0, 0, 255), (0, 192, 0)
TIMEOUT = 20.0

# The scale that fits: min(1000 / 320, 600 / 240) = 2.5; the region is 800 x 600 at
# ((1000 - 800) div 2, (600 - 600) div 2).
SCALE = 2.5
REGION_X, REGION_Y = 100, 0


def room_colour(rx, ry):
    if rx < 160 and ry < 120:
        return RED
    if rx >= 160 and ry >= 120:
        return BLUE
    return GREEN


def full_screen_samples():
    """Screen points and the colours the scaling puts there."""
    samples = {(0, 0): OUTSIDE, (99, 0): OUTSIDE, (99, 599): OUTSIDE, (50, 300): OUTSIDE,
               (900, 0): OUTSIDE, (999, 599): OUTSIDE, (950, 300): OUTSIDE}
    # Region edges and points a pixel or two either side of the quarters' edges (room 160
    # and 120 land on screen 500 and 300).
    for sx, sy in ((100, 0), (101, 1), (300, 150), (497, 297), (503, 303), (700, 450), (899, 599), (100, 599),
                   (899, 0), (700, 150), (300, 450), (503, 297), (497, 303)):
        rx = int((sx + 0.5 - REGION_X) / SCALE)
        ry = int((sy + 0.5 - REGION_Y) / SCALE)
        samples[(sx, sy)] = room_colour(rx, ry)
    return samples


def windowed_samples(ox, oy):
    """The room at scale 1 with its client area at (ox, oy)."""
    samples = {}
    for rx, ry in ((0, 0), (159, 119), (160, 120), (319, 239), (240, 60), (80, 180), (319, 0), (0, 239)):
        samples[(ox + rx, oy + ry)] = room_colour(rx, ry)
    return samples


def wrong(rows, samples):
    return ["%d,%d is %r, not %r" % (x, y, rows[y][x], c) for (x, y), c in sorted(samples.items())
            if rows[y][x] != c]


def geometry(env, window):
    done = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)], env=env, capture_output=True,
                          text=True)
    values = dict(line.split("=", 1) for line in done.stdout.split() if "=" in line)
    return tuple(int(values.get(k, -1)) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def red_corner(rows):
    """The top-left red pixel: where the room's top-left lies on the screen."""
    for y, row in enumerate(rows):
        for x, p in enumerate(row):
            if p == RED:
                return x, y
    return -1, -1


def wait_for(display, env, window, what, expect_geometry, samples_of):
    """Screenshots until the window has the geometry and the samples their colours
    (samples_of is given the screenshot)."""
    deadline = time.monotonic() + TIMEOUT
    last = ["nothing checked"]
    while time.monotonic() < deadline:
        time.sleep(0.25)
        place = geometry(env, window)
        if not expect_geometry(place):
            last = ["the window is at %d,%d %dx%d" % place]
            continue
        rows = xserver.screenshot(display)
        if rows is None:
            last = ["no screenshot"]
            continue
        last = wrong(rows, samples_of(rows))
        if not last:
            return
    raise Failure("%s: %s" % (what, "; ".join(last[:8])))


def press_space(env, window):
    # Without a manager the keyboard follows the pointer: put it over the window first.
    xserver.pointer_to(env, SCREEN_W // 2, SCREEN_H // 2)
    subprocess.run(["xdotool", "windowfocus", str(window)], env=env, stderr=subprocess.DEVNULL)
    subprocess.run(["xdotool", "key", "space"], env=env, check=True)


def covers_screen(place):
    return place == (0, 0, SCREEN_W, SCREEN_H)


def run(name, server, managed):
    work = os.path.join(WORK, name)
    os.makedirs(work, exist_ok=True)
    env = dict(server.environment(), TEMP=work)
    manager = None
    if managed:
        manager = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(1.0)
    with open(os.path.join(work, "stderr.txt"), "w") as err:
        game = subprocess.Popen([GAME], cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=err)
    try:
        window = xserver.wait_for_window(env, CAPTION)
        wait_for(server.display, env, window, name + ", at start in full screen", covers_screen,
                 lambda rows: full_screen_samples())
        press_space(env, window)
        if managed:
            # The manager adds a frame: the client area has the room's size wherever the
            # manager puts it (xdotool counts the frame twice in its position).
            wait_for(server.display, env, window, name + ", back in a window",
                     lambda place: place[2:] == (ROOM_W, ROOM_H),
                     lambda rows: windowed_samples(*red_corner(rows)))
        else:
            centred = ((SCREEN_W - ROOM_W) // 2, (SCREEN_H - ROOM_H) // 2, ROOM_W, ROOM_H)
            wait_for(server.display, env, window, name + ", back in a window", lambda place: place == centred,
                     lambda rows: windowed_samples(centred[0], centred[1]))
        press_space(env, window)
        wait_for(server.display, env, window, name + ", full screen again", covers_screen,
                 lambda rows: full_screen_samples())
    finally:
        game.terminate()
        try:
            game.wait(10)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()
        if manager:
            manager.terminate()
            manager.wait()


def main():
    if not xserver.available("xdotool"):
        print("skipped: Xvfb, xwd or xdotool is not installed")
        return xserver.SKIPPED
    os.makedirs(WORK, exist_ok=True)
    cases = [("bare", False)]
    if shutil.which("openbox"):
        cases.append(("managed", True))
    else:
        print("openbox is not installed: full screen under a window manager not checked")
    problems = []
    for name, managed in cases:
        try:
            with xserver.XServer(SCREEN_W, SCREEN_H) as server:
                run(name, server, managed)
            print("%s: full screen, back and again as expected" % name)
        except Failure as failure:
            problems.append(str(failure))
    for p in problems:
        print(p)
    return 1 if problems else 0


sys.exit(main())
