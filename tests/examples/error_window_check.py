#!/usr/bin/env python3
"""Drives the drawn error window of a packed game in a real window on a virtual X server:
Escape, Return and the close box abort the game (exit code 2, nothing written), Alt+I
and a click on Ignore let it go on (exit code 0, "went on" written).

    error_window_check.py GAME WORK_FOLDER

Skipped (exit code 77) when Xvfb, xwd or xdotool is not installed."""
import ctypes
import ctypes.util
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402

GAME, WORK = (os.path.abspath(a) for a in sys.argv[1:3])
SCREEN_W, SCREEN_H = 800, 600
CAPTION = "Error Messages"
WINDOW_W, WINDOW_H = 499, 361
EXIT_ENDED, EXIT_ABORTED = 0, 2


def send_close(display, window):
    """What a window manager sends when the close box is clicked: WM_DELETE_WINDOW."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise RuntimeError("cannot open display " + display)
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)


def click_ignore(env, window):
    """A click on Ignore, the second button of the row along the window's bottom: the
    list window lays its buttons out from the left padding (8) with a width of six
    times its 13-pixel font and 8 pixels between them, 19 pixels high, 8 above the
    bottom edge."""
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(window)], env=env,
                              capture_output=True, text=True, check=True).stdout
    values = dict(line.split("=", 1) for line in geometry.split())
    x = int(values["X"]) + 8 + 78 + 8 + 39
    y = int(values["Y"]) + WINDOW_H - 8 - 10
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"], env=env, check=True)


def run_case(server, name, act, expected_code, expected_output):
    """Starts the game, waits for the error window, acts on it and checks how the game
    ended. Gives a description of what went wrong, or None."""
    work = os.path.join(WORK, name)
    os.makedirs(work, exist_ok=True)
    output = os.path.join(work, "output.txt")
    if os.path.exists(output):
        os.remove(output)
    env = server.environment()
    game = subprocess.Popen([GAME], cwd=work, env=env, stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(work, "stderr.txt"), "wb"))
    try:
        # Searched again until it appears: a search can fail at once while the windows of
        # the case before are still going away.
        deadline = time.monotonic() + 20
        windows = []
        while not windows and time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--name", CAPTION], env=env, capture_output=True,
                                   text=True)
            windows = found.stdout.split() if found.returncode == 0 else []
            if not windows:
                time.sleep(0.1)
        if not windows:
            return "%s: no error window appeared" % name
        window = int(windows[0])
        time.sleep(0.3)  # the window draws its first frames
        act(env, window)
        try:
            code = game.wait(20)
        except subprocess.TimeoutExpired:
            return "%s: the game went on running with the error window left" % name
        written = open(output).read() if os.path.exists(output) else None
        if code != expected_code or written != expected_output:
            return "%s: exit code %d and output %r, expected %d and %r" % (name, code, written, expected_code,
                                                                          expected_output)
        return None
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()


def key(name):
    return lambda env, window: subprocess.run(["xdotool", "key", name], env=env, check=True)


def main():
    if not xserver.available("xdotool"):
        print("skipped: Xvfb, xwd or xdotool is not installed")
        return xserver.SKIPPED
    cases = [
        ("escape", key("Escape"), EXIT_ABORTED, None),
        ("return", key("Return"), EXIT_ABORTED, None),
        ("close_box", None, EXIT_ABORTED, None),
        ("alt_i", key("alt+i"), EXIT_ENDED, "went on"),
        ("click_ignore", click_ignore, EXIT_ENDED, "went on"),
    ]

    def run_all(server):
        failures = []
        for name, act, code, output in cases:
            if act is None:
                act = lambda env, window: send_close(server.display, window)  # noqa: E731
            problem = run_case(server, name, act, code, output)
            if problem:
                failures.append(problem)
        return failures

    return xserver.run_checks(SCREEN_W, SCREEN_H, run_all,
                              "Escape, Return and the close box abort; Alt+I and a click on Ignore go on")


sys.exit(main())
