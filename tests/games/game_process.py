"""What the scripts that start a packed game and act on it from outside (kill_game.py,
signal_game.py) share: the game's environment and the wait for its ready.txt."""
import os
import sys
import time


def game_environment(work):
    """The environment a game runs with: its temp folder inside the working folder."""
    temp = os.path.join(work, "tmp")
    os.makedirs(temp, exist_ok=True)
    return dict(os.environ, TEMP=temp)


def wait_ready(game_process, ready, bound, poll):
    """Until the game has written ready; the script ends with a message when the game
    ends first or does not get ready within bound seconds (the game is killed then)."""
    deadline = time.monotonic() + bound
    while not os.path.exists(ready):
        if game_process.poll() is not None:
            sys.exit(f"the game ended with {game_process.returncode} before it was ready")
        if time.monotonic() > deadline:
            game_process.kill()
            game_process.wait()
            sys.exit("the game did not get ready")
        time.sleep(poll)
