"""A virtual X server (Xvfb) for the tests that run packed games in real windows."""
import os
import struct
import shutil
import subprocess
import time

SKIPPED = 77  # the exit code CTest is told to count as a skipped test


def available(*tools):
    """True when Xvfb and the other programs named are installed."""
    return all(shutil.which(tool) for tool in ("Xvfb", "xwd") + tools)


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
