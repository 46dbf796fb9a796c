#!/usr/bin/env python3
"""Runs a packed game that shows a looped video splash in a window of its own and then
in the game window, on a virtual X server, and checks screenshots of each: the video's
frames (32 x 24, each of one colour) fill an area of the size and place the splash rules
give, with the close button in its top right corner; Escape ends each splash.

    splash_video_check.py GAME WORK_FOLDER

Skipped (exit code 77) when Xvfb, xwd or xdotool is not installed."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from xserver import screenshot  # noqa: E402

GAME, WORK = (os.path.abspath(a) for a in sys.argv[1:3])
SCREEN_W, SCREEN_H = 800, 600
FRAMES = {(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255), (255, 0, 255), (255, 128, 0),
          (128, 0, 255), (255, 128, 192), (0, 128, 128)}
CLOSE_FACE = (200, 200, 200)
BUTTON = 24
TIMEOUT = 20.0


def video_area(rows):
    """The bounding box (left, top, width, height) of the pixels of the video's colours,
    and whether every pixel in it is one of them or of the close button's face."""
    xs, ys = [], []
    for y in range(0, len(rows)):
        row = rows[y]
        for x in range(0, len(row)):
            if row[x] in FRAMES:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    left, top, right, bottom = min(xs), min(ys), max(xs) + 1, max(ys) + 1
    for y in range(top, bottom):
        for x in range(left, right):
            on_button = x >= right - BUTTON and y < top + BUTTON
            if rows[y][x] not in FRAMES and not on_button:
                return (left, top, right - left, bottom - top), False
    return (left, top, right - left, bottom - top), rows[top + 2][right - 3] == CLOSE_FACE


def wait_for_area(display, width, height, deadline):
    """Screenshots until one shows the video in an area of width x height with its close
    button; the last area seen otherwise."""
    seen = None
    while time.monotonic() < deadline:
        rows = screenshot(display)
        if rows:
            found = video_area(rows)
            if found:
                seen = found
                (_, _, w, h), whole = found
                if whole and (w, h) == (width, height):
                    return found, None
        time.sleep(0.1)
    return None, "no video of %d x %d with its close button on the screen (last seen: %r)" % (width, height, seen)


def press_escape(env, caption):
    """Escape, typed into the window of that caption."""
    found = subprocess.run(["timeout", "10", "xdotool", "search", "--sync", "--name", caption], env=env,
                           capture_output=True, text=True)
    windows = found.stdout.split()
    if windows:
        subprocess.run(["xdotool", "windowfocus", "--sync", windows[0]], env=env)
    subprocess.run(["xdotool", "key", "Escape"], env=env, check=True)


def main():
    if not xserver.available("xdotool"):
        print("skipped: Xvfb, xwd or xdotool is not installed")
        return xserver.SKIPPED
    os.makedirs(WORK, exist_ok=True)
    output = os.path.join(WORK, "output.txt")
    if os.path.exists(output):
        os.remove(output)
    problems = []
    try:
        with xserver.XServer(SCREEN_W, SCREEN_H) as server:
            env = server.environment()
            game = subprocess.Popen([GAME], cwd=WORK, env=env, stdout=subprocess.DEVNULL,
                                    stderr=open(os.path.join(WORK, "stderr.txt"), "wb"))
            try:
                # Own window: 32 x 24 fitted into 400 x 300 is 12.5 times, and the window
                # takes that size.
                # The own window was placed at (20, 20); without a window manager its
                # client area is there.
                for caption, width, height, place in (("Video splash", 400, 300, (20, 20)), ("main", 320, 240, None)):
                    found, problem = wait_for_area(server.display, width, height, time.monotonic() + TIMEOUT)
                    if problem:
                        problems.append("%s: %s" % (caption, problem))
                        break
                    if place and found[0][:2] != place:
                        problems.append("%s: the video is at %r, not at %r" % (caption, found[0][:2], place))
                    press_escape(env, caption)
                try:
                    code = game.wait(TIMEOUT)
                except subprocess.TimeoutExpired:
                    code = None
                    problems.append("the game did not end after the splashes")
            finally:
                if game.poll() is None:
                    game.kill()
                    game.wait()
    except RuntimeError as error:
        print(error)
        return 1
    written = open(output).read() if os.path.exists(output) else None
    if not problems and (code != 0 or written != "both ended"):
        problems.append("exit code %r and output %r, expected 0 and 'both ended'" % (code, written))
    for problem in problems:
        print(problem)
    if not problems:
        print("the video fills 400 x 300 in its own window and 320 x 240 in the game window; Escape ends both")
    return 1 if problems else 0


sys.exit(main())
