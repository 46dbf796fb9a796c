"""A virtual X server (Xvfb) for the tests that run packed games in real windows."""
import ctypes
import ctypes.util
import os
import struct
import shutil
import subprocess
import time

SKIPPED = 77  # the exit code CTest is told to count as a skipped test


def available(*tools):
    """True when Xvfb and the other programs named are installed."""
    return all(shutil.which(tool) for tool in ("Xvfb", "xwd") + tools)


class Failure(Exception):
    """What went wrong in a check; the case it happens in ends with it."""


class XServer:
    """Xvfb on a free display of the given screen size, ready once a screenshot can be
    taken. Use as a context manager; `display` is ":N"."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.display = None

    def __enter__(self):
        read_fd, write_fd = os.pipe()
        self._process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % (self.width, self.height),
             "-nolisten", "tcp"], pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self._read_fd = read_fd
        # The server writes its number and a line end, maybe in two writes; the pipe stays
        # open until the server ends, since a write into a closed pipe stops it.
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_fd, 64)
            if not chunk:
                break
            number += chunk
        self.display = ":" + number.decode().strip()
        # A busy machine can take a while to bring it up: wait up to 20 seconds.
        for _ in range(80):
            if subprocess.run(["xwd", "-root", "-silent", "-display", self.display], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                return self
            time.sleep(0.25)
        self.__exit__(None, None, None)
        raise RuntimeError("the virtual X server %s did not come up" % self.display)

    def __exit__(self, *exc):
        self._process.terminate()
        self._process.wait()
        os.close(self._read_fd)
        return False

    def environment(self):
        """The environment a game runs with in a real window on this server."""
        env = dict(os.environ, DISPLAY=self.display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
        # Sound to the loopback device: a machine without a sound server would otherwise
        # cover the game with the "no sound device" message.
        env.setdefault("QV_AUDIO_DEVICE", "loopback")
        for name in ("QV_NO_FRAME_WAIT", "QV_ANSWERS", "QV_INPUT"):
            env.pop(name, None)
        return env


def read_xwd(data):
    """The screen as rows of (r, g, b) from an XWD dump of a 24/32-bit TrueColor screen."""
    fields = struct.unpack(">25I", data[:100])
    header_size, version, fmt, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    ncolors = fields[19]
    # Xvfb's 24-bit screen comes packed in 3 bytes per pixel, others in 32-bit words.
    step = bits_per_pixel // 8
    if version != 7 or fmt != 2 or bits_per_pixel not in (24, 32) or bytes_per_line < width * step:
        raise ValueError("unexpected XWD form %r" % (fields[:13],))
    start = header_size + ncolors * 12

    def channel(word, mask):
        shift = (mask & -mask).bit_length() - 1
        return (word & mask) >> shift

    rows = []
    big = byte_order != 0
    # Channels that fill whole bytes (as every TrueColor screen here has them) are sliced
    # out of each line at once: decoding pixel by pixel takes seconds a screenshot.
    offsets = []
    for mask in (red_mask, green_mask, blue_mask):
        shift = (mask & -mask).bit_length() - 1
        if mask >> shift != 0xFF or shift % 8 or shift // 8 >= step:
            break
        offsets.append(step - 1 - shift // 8 if big else shift // 8)
    if len(offsets) == 3:
        r, g, b = offsets
        for y in range(height):
            line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
            rows.append(list(zip(line[r::step], line[g::step], line[b::step])))
        return rows
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        row = []
        for x in range(width):
            word = int.from_bytes(line[x * step:x * step + step], "big" if big else "little")
            row.append((channel(word, red_mask), channel(word, green_mask), channel(word, blue_mask)))
        rows.append(row)
    return rows


def screenshot(display):
    """The screen, or None when the server refuses the picture for a moment (xwd's
    GetImage fails with BadMatch while a window is being mapped or resized)."""
    done = subprocess.run(["xwd", "-root", "-silent", "-display", display], stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL)
    return read_xwd(done.stdout) if done.returncode == 0 else None


def run_checks(width, height, run_all, success):
    """Runs run_all(server) on a server of that size, which gives a list of problems, and
    prints them, or success when there are none. The exit code for the test."""
    try:
        with XServer(width, height) as server:
            failures = run_all(server)
    except RuntimeError as error:
        print(error)
        return 1
    for problem in failures:
        print(problem)
    if not failures:
        print(success)
    return 1 if failures else 0


def run_cases(tools, width, height, cases, run_case, success):
    """Runs run_case(server, *case) for every case, whose first member is its name, on one
    server of that size; a Failure raised by a case is its problem, printed after its
    name. The exit code for the test (run_checks); SKIPPED when Xvfb, xwd or one of the
    tools named is not installed."""
    if not available(*tools):
        print(skip_message(*tools))
        return SKIPPED

    def run_all(server):
        problems = []
        for case in cases:
            try:
                run_case(server, *case)
            except Failure as failure:
                problems.append("%s: %s" % (case[0], failure))
        return problems
    return run_checks(width, height, run_all, success)


def skip_message(*tools):
    """The line a check prints when it is skipped because a program is missing."""
    names = ("Xvfb", "xwd") + tools
    return "skipped: %s or %s is not installed" % (", ".join(names[:-1]), names[-1])


class Game:
    """A packed game started in its work folder, its standard error in stderr.txt there.
    Use as a context manager: a game still running when the block ends is killed."""

    def __init__(self, program, work, env, args=()):
        self.command = [program] + list(args)
        self.work, self.env = work, env
        self.process = None

    def __enter__(self):
        with open(os.path.join(self.work, "stderr.txt"), "wb") as err:
            self.process = subprocess.Popen(self.command, cwd=self.work, env=self.env, stdout=subprocess.DEVNULL,
                                            stderr=err)
        return self

    def __exit__(self, exc_type, exc, traceback):
        state = "was still running" if self.running() else "had ended with %d" % self.process.returncode
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if exc_type is Failure:
            # What the game said last is most often why the check failed.
            text = read_text(os.path.join(self.work, "stderr.txt")) or ""
            lines = [line for line in text.splitlines()
                     if line.strip() and not line.startswith("load ")]
            raise Failure("%s (the game %s; its last lines on standard error: %r)" % (exc, state, lines[-8:])) from None
        return False

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def wait(self, seconds, problem="the game did not end"):
        """The game's exit code once it ends; Failure (the problem) when it runs on."""
        try:
            return self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            raise Failure(problem)

    def wait_file(self, path, seconds):
        """Until the game has written the file; Failure when it ends or takes longer."""
        deadline = time.monotonic() + seconds
        while not os.path.exists(path):
            if not self.running():
                raise Failure("the game ended (%d) early" % self.process.returncode)
            if time.monotonic() > deadline:
                raise Failure("the game did not go on to write " + os.path.basename(path))
            time.sleep(0.1)


def run_game_case(program, root, server, name, act, expected, seconds, stop=False):
    """A case of a window check in a fresh folder root/name (case.txt there holds the
    name): act(server, env, game, work) acts on the running game, which then ends by
    itself (or, with stop, once stop.txt tells it to); Failure unless it ends within
    seconds with exit code 0 and output.txt holding expected."""
    work = os.path.join(root, name)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(os.path.join(work, "case.txt"), "w") as f:
        f.write(name + "\n")
    with Game(program, work, server.environment()) as game:
        act(server, game.env, game, work)
        if stop:
            open(os.path.join(work, "stop.txt"), "w").close()
        code = game.wait(seconds)
    output = read_text(os.path.join(work, "output.txt"))
    if code != 0 or output != expected:
        raise Failure("exit code %d and output %r, expected 0 and %r" % (code, output, expected))


def read_text(path):
    """The text of the file, or None when there is none."""
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return f.read()


def work_folder(path, *stale):
    """The folder, made when missing, with the files named (left by an earlier run)
    removed from it."""
    os.makedirs(path, exist_ok=True)
    for name in stale:
        if os.path.exists(os.path.join(path, name)):
            os.remove(os.path.join(path, name))
    return path


def find_windows(env, name=None, pid=None, visible=True, top_level=False):
    """The ids of the windows whose name matches the pattern (xdotool's: a regular
    expression) and that belong to the process, as they are now: only mapped ones when
    visible, only children of the root window when top_level."""
    command = ["xdotool", "search"]
    if visible:
        command.append("--onlyvisible")
    if top_level:
        command += ["--maxdepth", "1"]
    if name is not None and pid is not None:
        command.append("--all")
    if pid is not None:
        command += ["--pid", str(pid)]
    if name is not None:
        command += ["--name", name]
    found = subprocess.run(command, env=env, capture_output=True, text=True)
    return [int(window) for window in found.stdout.split()] if found.returncode == 0 else []


def wait_for_window(env, name, seconds=40, visible=True):
    """The first window of that name, searched again until it appears (a search can fail
    at once while the windows of a case before are still going away); Failure when none
    appears in time. The limit is the one of the other waits: a sanitized game on a
    loaded machine can take twenty seconds before its first window."""
    deadline = time.monotonic() + seconds
    while True:
        windows = find_windows(env, name, visible=visible)
        if windows:
            return windows[0]
        if time.monotonic() > deadline:
            raise Failure("no window named %r appeared" % name)
        time.sleep(0.1)


def wait_drawn(server, env, name, seconds=40, visible=True):
    """The window of that name once the screen shows its bottom-left corner in one
    colour other than black (its background drawn; the server's own background is a
    weave of two): a click or a key that comes before its first frame may fall where no
    button is yet. Failure when it takes longer."""
    deadline = time.monotonic() + seconds
    while True:
        windows = find_windows(env, name, visible=visible)
        if windows:
            shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(windows[0])], env=env,
                                   capture_output=True, text=True)
            values = dict(line.split("=", 1) for line in shell.stdout.split() if "=" in line)
            rows = screenshot(server.display) if shell.returncode == 0 else None
            if rows and values:
                x, y, height = int(values["X"]), int(values["Y"]), int(values["HEIGHT"])
                patch = {p for row in rows[max(y + height - 8, 0):max(y + height - 3, 0)] for p in row[x + 3:x + 8]}
                if len(patch) == 1 and patch != {(0, 0, 0)}:
                    return windows[0]
        if time.monotonic() > deadline:
            raise Failure("the window %r was not drawn" % name)
        time.sleep(0.1)


def wait_gone(env, name, seconds):
    """Until no visible window of that name is left; Failure when one stays longer."""
    deadline = time.monotonic() + seconds
    while find_windows(env, name):
        if time.monotonic() > deadline:
            raise Failure("the window %r is still there" % name)
        time.sleep(0.1)


def press(env, name, key, seconds=40):
    """The key pressed in the window of that name, found again each time: a window whose
    content starts drawing with the graphics card may be made anew under another id."""
    for _ in range(5):
        window = wait_for_window(env, name, seconds)
        focused = subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], env=env,
                                 stderr=subprocess.DEVNULL).returncode == 0
        # Down and up apart: a window that closes on the press is gone before the release
        # reaches it (BadWindow), though the press landed.
        if focused and subprocess.run(["xdotool", "keydown", "--window", str(window), key], env=env,
                                      stderr=subprocess.DEVNULL).returncode == 0:
            if subprocess.run(["xdotool", "keyup", "--window", str(window), key], env=env,
                              stderr=subprocess.DEVNULL).returncode != 0:
                # The key is still down for the server, which would repeat it into the
                # window that has the focus next: released there.
                subprocess.run(["xdotool", "keyup", key], env=env, stderr=subprocess.DEVNULL)
            return
        time.sleep(0.2)
    raise Failure("%s could not be pressed in %r" % (key, name))


def pointer_to(env, x, y):
    """The pointer at the screen point once this returns. xdotool's --sync waits for the
    pointer to move, which it never does when it is there already (xdotool then sits out
    a time-out of its own of many seconds)."""
    done = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=env, capture_output=True, text=True)
    values = dict(line.split("=", 1) for line in done.stdout.split() if "=" in line)
    if (values.get("X"), values.get("Y")) != (str(x), str(y)):
        subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], env=env, check=True)


def click(env, name, x=20, y=20, button=1, seconds=40):
    """A click of the mouse button at (x, y) in the window of that name, found again each
    time as press does."""
    for _ in range(5):
        window = wait_for_window(env, name, seconds)
        if subprocess.run(["xdotool", "mousemove", "--sync", "--window", str(window), str(x), str(y), "click",
                           str(button)], env=env, stderr=subprocess.DEVNULL).returncode == 0:
            return
        time.sleep(0.2)
    raise Failure("button %d could not be clicked in %r" % (button, name))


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
