#!/usr/bin/env python3
"""Runs a packed game on a virtual X server that uses, one stage at a time, the features
whose libraries the runner loads only when a game first needs them, and checks the
process between the stages through /proc/PID/maps:

- at the start none of those libraries is loaded (and ldd of the game lists none);
- MIDI music plays through the synthesizer (the game sees it playing), which is then
  loaded;
- a looped video splash shows the clip's frames on the screen until Escape, and FFmpeg
  is then loaded;
- the system's open-file dialog comes up as a window of its own, takes a name typed
  into it and gives it to the game, and GTK is then loaded;
- a web-page splash shows its green page on the screen until Escape, and the web
  engine is then loaded too.

    late_modules_check.py GAME WORK_FOLDER

QV_PRELOADED_FEATURES names, comma-separated, the features whose libraries the build
links into the program (the sanitizer build's web engine and GTK): those are held from
the start.

Skipped (exit code 77) when Xvfb, xwd or xdotool is not installed."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402
from xserver import Failure, screenshot, wait_for_window  # noqa: E402

GAME, WORK = (os.path.abspath(a) for a in sys.argv[1:3])
SCREEN_W, SCREEN_H = 640, 480
STAGE_SECONDS = 40  # a busy machine takes seconds for the web engine's first start
# The libraries of each feature, as their file names begin in /proc/PID/maps.
LIBRARIES = {
    "midi": ["libfluidsynth"],
    "video": ["libavformat", "libavcodec"],
    "web": ["libwebkit2gtk", "libjavascriptcoregtk"],
    "gtk": ["libgtk-3"],
    "cd": ["libcdio"],
}
VIDEO_COLOURS = {(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255), (255, 0, 255),
                 (255, 128, 0), (128, 0, 255), (255, 128, 192), (0, 128, 128)}
PAGE_GREEN = (0, 255, 0)
CHOSEN = os.path.join(WORK, "chosen.txt")
PRELOADED = {f for f in os.environ.get("QV_PRELOADED_FEATURES", "").split(",") if f}
EXPECTED = "midi playing 1\nvideo ended\nopen: %s\npage ended\n" % CHOSEN


def loaded(pid):
    """The features whose libraries the process has mapped now."""
    with open("/proc/%d/maps" % pid) as f:
        names = {os.path.basename(line.split()[-1]) for line in f if "/" in line}
    return {feature for feature, prefixes in LIBRARIES.items()
            if any(name.startswith(prefix) for name in names for prefix in prefixes)}


def expect_loaded(game, wanted, when):
    found = loaded(game.pid)
    wanted = wanted | PRELOADED
    if found != wanted:
        raise Failure("%s the game holds the libraries of %s, expected those of %s"
                      % (when, sorted(found) or "nothing", sorted(wanted) or "nothing"))


def stage(game, work, number):
    """Asks the game for its stage and returns once the game says it has begun it."""
    open(os.path.join(work, "go%d.txt" % number), "w").close()


def wait_stage(game, work, number):
    game.wait_file(os.path.join(work, "stage%d.txt" % number), STAGE_SECONDS)


def wait_for_colours(display, colours, what, game, work, number):
    """Screenshots until one shows a pixel of the colours, before the stage ends."""
    deadline = time.monotonic() + STAGE_SECONDS
    done = os.path.join(work, "stage%d.txt" % number)
    while time.monotonic() < deadline and not os.path.exists(done):
        rows = screenshot(display)
        if rows and any(pixel in colours for row in rows for pixel in row[::2]):
            return
        time.sleep(0.05)
    raise Failure("%s never showed on the screen" % what)


def answer_open_dialog(env, work):
    """Types the chosen file's full name into the open-file dialog and confirms it."""
    window = wait_for_window(env, "^Open$", STAGE_SECONDS)
    subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], env=env, stderr=subprocess.DEVNULL)
    # A name that begins with "/" opens the dialog's location entry.
    subprocess.run(["xdotool", "type", "--delay", "20", "--window", str(window), CHOSEN], env=env, check=True)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "--window", str(window), "Return"], env=env, check=True)


def run_all(server):
    work = xserver.work_folder(WORK, "output.txt", *["go%d.txt" % n for n in range(1, 5)],
                               *["stage%d.txt" % n for n in range(0, 5)])
    with open(CHOSEN, "w") as f:
        f.write("chosen\n")
    listed = subprocess.run(["ldd", GAME], capture_output=True, text=True).stdout
    problems = ["ldd of the game lists %s" % prefix for feature, prefixes in LIBRARIES.items()
                if feature not in PRELOADED for prefix in prefixes if prefix in listed]
    env = server.environment()
    try:
        with xserver.Game(GAME, work, env) as game:
            wait_stage(game, work, 0)
            expect_loaded(game, set(), "at the start")
            stage(game, work, 1)
            wait_stage(game, work, 1)
            expect_loaded(game, {"midi"}, "after the MIDI music")
            stage(game, work, 2)
            wait_for_colours(server.display, VIDEO_COLOURS, "the video", game, work, 2)
            xserver.press(env, "^main$", "Escape")  # the looped video ends on Escape
            wait_stage(game, work, 2)
            expect_loaded(game, {"midi", "video"}, "after the video")
            stage(game, work, 3)
            answer_open_dialog(env, work)
            wait_stage(game, work, 3)
            expect_loaded(game, {"midi", "video", "gtk"}, "after the open-file dialog")
            stage(game, work, 4)
            wait_for_colours(server.display, {PAGE_GREEN}, "the web page", game, work, 4)
            # Read while the page shows: the game ends in the step the page ends in, and
            # an ended process maps nothing. The web engine runs inside GTK.
            expect_loaded(game, {"midi", "video", "gtk", "web"}, "with the web page shown")
            xserver.press(env, "^main$", "Escape")  # a page without a delay ends on Escape
            wait_stage(game, work, 4)
            code = game.wait(STAGE_SECONDS)
            output = xserver.read_text(os.path.join(work, "output.txt"))
            if code != 0 or output != EXPECTED:
                raise Failure("exit code %d and output %r, expected 0 and %r" % (code, output, EXPECTED))
    except Failure as failure:
        problems.append(str(failure))
    return problems


def main():
    if not xserver.available("xdotool"):
        print(xserver.skip_message("xdotool"))
        return xserver.SKIPPED
    return xserver.run_checks(SCREEN_W, SCREEN_H, run_all,
                              "MIDI music, a video splash, the open-file dialog and a web page work through "
                              "libraries loaded when first used, and none is loaded before")


if __name__ == "__main__":
    sys.exit(main())
