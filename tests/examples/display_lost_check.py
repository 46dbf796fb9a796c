#!/usr/bin/env python3
"""Runs a packed game in a real window on a virtual X server, kills the server under it
and waits for the game to end: it must end by itself (the test's time limit catches a
runner that hangs on the lost connection), with exit code 1 and its temporary folder
removed.

    display_lost_check.py GAME WORK_FOLDER

Skipped (exit code 77) when Xvfb, xwd or xdotool is not installed."""
import glob
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402

GAME, WORK = (os.path.abspath(a) for a in sys.argv[1:3])
CAPTION = "quarters"


def main():
    if not xserver.available("xdotool"):
        print("skipped: Xvfb, xwd or xdotool is not installed")
        return xserver.SKIPPED
    temp = os.path.join(WORK, "temp")
    os.makedirs(temp, exist_ok=True)
    for old in glob.glob(os.path.join(temp, "qv_ttt_*")):
        subprocess.run(["rm", "-rf", old], check=True)
    with xserver.XServer(640, 480) as server:
        env = dict(server.environment(), TEMP=temp)
        with open(os.path.join(WORK, "stderr.txt"), "w") as err:
            game = subprocess.Popen([GAME], cwd=WORK, env=env, stdout=subprocess.DEVNULL, stderr=err)
        try:
            xserver.wait_for_window(env, CAPTION)
            appeared = True
        except xserver.Failure:
            appeared = False
        folders = glob.glob(os.path.join(temp, "qv_ttt_*"))
        if not appeared or game.poll() is not None:
            game.kill()
            print("the game's window did not appear")
            return 1
        if len(folders) != 1:
            game.kill()
            print("expected one temporary folder of the running game, found %r" % folders)
            return 1
        server._process.kill()
        server._process.wait()
        # No time limit here: a runner that hangs is caught by the test's own.
        code = game.wait()
    problems = []
    if code != 1:
        problems.append("the game ended with %d, not 1" % code)
    if os.path.exists(folders[0]):
        problems.append("the temporary folder %s is still there" % folders[0])
    with open(os.path.join(WORK, "stderr.txt"), "rb") as f:
        said = f.read().decode("latin-1")
    if "The connection to the X server was lost" not in said:
        problems.append("the runner did not say the connection was lost: %r" % said[-500:])
    for p in problems:
        print(p)
    if not problems:
        print("the game ended at once when its X server went away, temporary folder removed")
    return 1 if problems else 0


sys.exit(main())
