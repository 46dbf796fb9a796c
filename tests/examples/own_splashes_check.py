#!/usr/bin/env python3
"""Shows picture, text and video splashes of a packed game in windows of their own that
leave the game running (interrupt off), on a virtual X server:

- picture: the picture (red) fills its window at the splash's place, with the close
  button in its top right corner, while the game keeps stepping; the window closes by
  itself after its delay of 5 seconds;
- text: the text on the colour of info tips beside the stepping game, until Escape;
- video: the looped video plays beside the stepping game (its frames change); the next
  splash the game shows takes its place (one splash at a time) and a click ends it;
- inside: a long text inside the game window, holding the game: its scroll bar's thumb
  is dragged from the top of the track to its bottom by the mouse, the window is made
  larger and the text is laid out again for it, the bar along its new right edge with
  the thumb still at the bottom; Escape ends it;
- picture inside: the picture inside the game window is placed and scaled again when
  the window is made larger;
- video at end: the game ends while its video plays beside it with its sound, and ends
  well.

    own_splashes_check.py GAME WORK_FOLDER

Skipped (exit code 77) when Xvfb, xwd or xdotool is not installed."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from xserver import Failure, click, find_windows, pointer_to, press, wait_for_window, wait_gone  # noqa: E402

GAME, WORK = (os.path.abspath(a) for a in sys.argv[1:3])
SCREEN_W, SCREEN_H = 800, 600
CAPTION, SECOND = "Own splash", "Second splash"
LEFT, TOP, WIDTH, HEIGHT = 20, 20, 300, 200  # the splash's place; the game window is far from it
CLOSE = 24  # the close button's side
SCROLL_BAR = 16  # along a text's right edge
GAME_CAPTION = "main"
THUMB, TRACK = (160, 160, 160), (240, 240, 240)
RED = (255, 0, 0)
INFO_TIP = (255, 255, 225)
FRAMES = {(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255), (255, 0, 255), (255, 128, 0),
          (128, 0, 255), (255, 128, 192), (0, 128, 128)}
TIMEOUT = 30.0


def inside(rows, right_margin, left=0, width=WIDTH):
    """Points of the window's area, but for the strip along its right edge."""
    return [rows[y][x] for y in range(TOP + CLOSE + 4, TOP + HEIGHT - 4, 8)
            for x in range(LEFT + left + 4, LEFT + left + width - right_margin, 8)]


def wait_drawn(display, colour, right_margin):
    """Screenshots until the window's area is of the colour (at least 90% of it; text
    takes the rest) while the top right corner is not, and the screen around it is not."""
    deadline = time.monotonic() + TIMEOUT
    problem = "no screenshot could be taken"
    while time.monotonic() < deadline:
        rows = xserver.screenshot(display)
        if rows is not None:
            points = inside(rows, right_margin)
            share = sum(p == colour for p in points)
            corner = rows[TOP + CLOSE // 2][LEFT + WIDTH - CLOSE // 2]
            around = [rows[TOP - 4][LEFT + 10], rows[TOP + 10][LEFT - 4], rows[TOP + HEIGHT + 4][LEFT + 10],
                      rows[TOP + 10][LEFT + WIDTH + 4]]
            if share >= len(points) * 0.9 and corner != colour and colour not in around:
                return
            problem = "%d of %d points of %r, top right corner %r, around it %r" % (
                share, len(points), colour, corner, around)
        time.sleep(0.2)
    raise Failure("the splash was not drawn: " + problem)


def wait_frames(display, count):
    """Screenshots until the video (32 x 24 fitted into 300 x 200: 267 x 200 from x 16)
    has shown that many different frames, each filling its area with one colour."""
    seen = set()
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline and len(seen) < count:
        rows = xserver.screenshot(display)
        if rows is not None:
            points = set(inside(rows, 40, left=16, width=267))
            if len(points) == 1 and points <= FRAMES:
                seen |= points
        time.sleep(0.05)
    if len(seen) < count:
        raise Failure("the video showed %d frames, not %d or more" % (len(seen), count))


def picture(server, env, game, work):
    wait_for_window(env, CAPTION, TIMEOUT)
    game.wait_file(os.path.join(work, "ready.txt"), TIMEOUT)  # returned at once
    wait_drawn(server.display, RED, 0)
    game.wait_file(os.path.join(work, "stepped.txt"), TIMEOUT)  # twenty steps with the splash shown
    if not find_windows(env, CAPTION):
        raise Failure("the picture closed before the game had stepped on")
    wait_gone(env, CAPTION, 20)  # by its delay, nothing pressed


def text(server, env, game, work):
    wait_for_window(env, CAPTION, TIMEOUT)
    game.wait_file(os.path.join(work, "stepped.txt"), TIMEOUT)
    wait_drawn(server.display, INFO_TIP, SCROLL_BAR)
    press(env, CAPTION, "Escape")
    wait_gone(env, CAPTION, 10)


def video(server, env, game, work):
    wait_for_window(env, CAPTION, TIMEOUT)
    game.wait_file(os.path.join(work, "stepped.txt"), TIMEOUT)
    wait_frames(server.display, 3)
    open(os.path.join(work, "next.txt"), "w").close()
    game.wait_file(os.path.join(work, "replaced.txt"), TIMEOUT)
    wait_for_window(env, SECOND, TIMEOUT)
    wait_gone(env, CAPTION, 10)  # the video's window went with the next splash
    wait_drawn(server.display, RED, 0)
    click(env, SECOND)
    wait_gone(env, SECOND, 10)


def geometry(env, window):
    """The window's client area on the screen: x, y, width, height."""
    shown = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)], env=env, capture_output=True,
                           text=True).stdout
    values = dict(line.split("=", 1) for line in shown.split() if "=" in line)
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def wait_bar(display, x, top, bottom, thumb_at_top):
    """Screenshots until the scroll bar at column x shows its thumb at the top (or the
    bottom) of the track from row top to row bottom, and the track at the other end."""
    want = (THUMB, TRACK) if thumb_at_top else (TRACK, THUMB)
    deadline = time.monotonic() + TIMEOUT
    seen = None
    while time.monotonic() < deadline:
        rows = xserver.screenshot(display)
        if rows is not None:
            seen = (rows[top + 3][x], rows[bottom - 3][x])
            if seen == want:
                return
        time.sleep(0.2)
    raise Failure("the scroll bar at x %d from row %d to %d shows %r at its ends, not %r" % (x, top, bottom, seen,
                                                                                            want))


def xdotool(env, *args):
    subprocess.run(["xdotool"] + list(args), env=env, check=True)


def inside_window(server, env, game, work):
    window = wait_for_window(env, GAME_CAPTION, TIMEOUT)
    x, y, w, h = geometry(env, window)
    bar = x + w - 8
    wait_bar(server.display, bar, y, y + h, True)
    # The thumb held near its top and dragged to the window's last row, past where the
    # thumb can go.
    pointer_to(env, bar, y + 4)
    xdotool(env, "mousedown", "1")
    for row in list(range(y + 20, y + h - 1, 20)) + [y + h - 1]:
        pointer_to(env, bar, row)
        time.sleep(0.05)
    xdotool(env, "mouseup", "1")
    wait_bar(server.display, bar, y, y + h, False)
    # A larger window: the bar along the new right edge, the text still at its end.
    xdotool(env, "windowsize", "--sync", str(window), str(w + 160), str(h + 120))
    x, y, w, h = geometry(env, window)
    wait_bar(server.display, x + w - 8, y, y + h, False)
    press(env, GAME_CAPTION, "Escape")
    game.wait_file(os.path.join(work, "stepped.txt"), TIMEOUT)  # the game went on


def wait_rows(display, x, y, rows):
    """Screenshots until each (row, left, right, colour) of rows has that colour from
    column left to right (client pixels of the window at x, y)."""
    deadline = time.monotonic() + TIMEOUT
    seen = None
    while time.monotonic() < deadline:
        shot = xserver.screenshot(display)
        if shot is not None:
            seen = [sorted(set(shot[y + row][x + c] for c in range(left, right))) for row, left, right, _ in rows]
            if all(s == [colour] for s, (_, _, _, colour) in zip(seen, rows)):
                return
        time.sleep(0.2)
    raise Failure("the rows %r show %r" % (rows, seen))


def picture_inside(server, env, game, work):
    # 30 x 20 fitted into 320 x 240 is 320 x 213 from row 13 (the close button in the
    # top right corner); into 480 x 360, 480 x 320 from row 20.
    window = wait_for_window(env, GAME_CAPTION, TIMEOUT)
    x, y, w, h = geometry(env, window)
    wait_rows(server.display, x, y, [(8, 0, 290, (0, 0, 0)), (16, 0, 290, RED), (224, 0, 320, RED),
                                     (230, 0, 320, (0, 0, 0))])
    xdotool(env, "windowsize", "--sync", str(window), str(w + 160), str(h + 120))
    x, y, w, h = geometry(env, window)
    wait_rows(server.display, x, y, [(16, 0, 450, (0, 0, 0)), (22, 0, 450, RED), (338, 0, 480, RED),
                                     (342, 0, 480, (0, 0, 0))])
    press(env, GAME_CAPTION, "Escape")
    game.wait_file(os.path.join(work, "stepped.txt"), TIMEOUT)


def video_at_end(server, env, game, work):
    wait_for_window(env, CAPTION, TIMEOUT)
    game.wait_file(os.path.join(work, "stepped.txt"), TIMEOUT)
    wait_frames(server.display, 2)


CASES = [
    ("picture", picture, "returned\nstepped on: 1\n"),
    ("text", text, "returned\nstepped on: 1\n"),
    ("video", video, "returned\nreplaced at once\nstepped on: 1\n"),
    ("inside", inside_window, "returned\nstepped on: 1\n"),
    ("picture_inside", picture_inside, "returned\nstepped on: 1\n"),
    ("video_at_end", video_at_end, "returned\nstepped on: 1\n"),
]


def run_case(server, name, act, expected):
    """The case in a fresh folder: the game shows its splash, the check acts on it and
    then lets the game end (stop.txt)."""
    xserver.run_game_case(GAME, WORK, server, name, act, expected, TIMEOUT, stop=True)


sys.exit(xserver.run_cases(("xdotool",), SCREEN_W, SCREEN_H, CASES, run_case,
                           "pictures, texts and videos in their own windows leave the game running, end by their "
                           "delay, Escape and a click, and the next splash takes the place of the last; a text "
                           "in the game window scrolls by its dragged thumb and is laid out again for a larger "
                           "window"))
