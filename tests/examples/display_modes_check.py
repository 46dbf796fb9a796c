#!/usr/bin/env python3
"""Runs a packed game that changes the display mode on a virtual X server whose output
offers, beside its own 1024 x 768 mode (no clock, so 0 Hz), 800 x 600 at 60 and 75 Hz
and 640 x 480 at 60 Hz (the server takes no mode larger than its screen). Each
run's output.txt is compared with the expected file, and after each run the output must
be back in 1024 x 768 on a screen of that size:

- "modes": tests, changes and refusals, the reset; the game ends with a mode changed;
- "fatal": a mode changed, then a fatal error (Abort, exit code 2);
- "stop": a mode changed, then SIGTERM (the game ends in order, exit code 0);
- "signal": a mode changed, then SIGUSR1, which ends the program at once.

    display_modes_check.py GAME WORK_FOLDER

The expected files lie in the game's source folder, display_modes/ beside this script.

Skipped (exit code 77) when Xvfb or xwd is not installed."""
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xserver  # noqa: E402

GAME, WORK = (os.path.abspath(a) for a in sys.argv[1:3])
HERE = os.path.dirname(os.path.abspath(__file__))
EXPECTED = os.path.join(HERE, "display_modes")
ORIGINAL = "1024 768 0 1024 768"
MODES = [(800, 600, 60), (800, 600, 75), (640, 480, 60)]
# (case, expected output, signal sent once ready.txt is there, exit code)
CASES = [("modes", "expected_modes.txt", None, 0), ("fatal", "expected_left.txt", None, 2),
         ("stop", "expected_left.txt", signal.SIGTERM, 0), ("signal", "expected_left.txt", signal.SIGUSR1,
                                                                -signal.SIGUSR1)]
BOUND = 30


def run_case(env, name, expected_name, sig, code):
    work = os.path.join(WORK, name)
    os.makedirs(work, exist_ok=True)
    for old in ("output.txt", "ready.txt"):
        if os.path.exists(os.path.join(work, old)):
            os.remove(os.path.join(work, old))
    with open(os.path.join(work, "case.txt"), "w") as f:
        f.write(name + "\n")
    answers = os.path.join(work, "answers.txt")
    open(answers, "w").close()  # the error window's default answer: Abort
    run_env = dict(env, QV_ANSWERS=answers, QV_AUDIO_DEVICE="none", TEMP=work)
    with open(os.path.join(work, "stderr.txt"), "w") as err:
        game = subprocess.Popen([GAME], cwd=work, env=run_env, stdout=subprocess.DEVNULL, stderr=err)
        deadline = time.monotonic() + BOUND
        if sig is not None:
            while not os.path.exists(os.path.join(work, "ready.txt")) and game.poll() is None:
                if time.monotonic() > deadline:
                    break
                time.sleep(0.05)
            time.sleep(0.2)
            if game.poll() is None:
                game.send_signal(sig)
        try:
            rc = game.wait(timeout=max(1.0, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()
            return ["%s: the game did not end" % name]
    problems = []
    if rc != code:
        problems.append("%s: exit code %d, not %d" % (name, rc, code))
    # Byte for byte: the game ends its lines with CR LF.
    with open(os.path.join(EXPECTED, expected_name), "rb") as f:
        expected = f.read()
    try:
        with open(os.path.join(work, "output.txt"), "rb") as f:
            got = f.read()
    except OSError:
        got = b"(no output.txt)\n"
    if got != expected:
        problems.append("%s: output differs:\n--- expected\n%s--- got\n%s" % (name, expected.decode(errors="replace"),
                                                                      got.decode(errors="replace")))
    return problems


def main():
    if not xserver.available():
        print("skipped: Xvfb or xwd is not installed")
        return xserver.SKIPPED
    os.makedirs(WORK, exist_ok=True)
    problems = []
    with xserver.XServer(1024, 768) as server:
        env = server.environment()
        helper = subprocess.Popen([sys.executable, os.path.join(HERE, "xmodes.py")], env=env, stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True)

        def ask(command):
            helper.stdin.write(command + "\n")
            helper.stdin.flush()
            return helper.stdout.readline().strip()

        try:
            for w, h, hz in MODES:
                if ask("add %d %d %d" % (w, h, hz)) != "ok":
                    print("the modes could not be added")
                    return 1
            if ask("query") != ORIGINAL:
                print("unexpected starting mode")
                return 1
            for case in CASES:
                problems += run_case(env, *case)
                now = ask("query")
                if now != ORIGINAL:
                    problems.append("%s: after the run the output is in %s, not %s" % (case[0], now, ORIGINAL))
                    break
        finally:
            helper.stdin.close()
            helper.wait()
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
