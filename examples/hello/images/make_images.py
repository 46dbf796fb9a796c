#!/usr/bin/env python3
"""Draws the example's pictures and writes them as PNG files next to this script.

Only the standard library: the PNG files are written by hand (8-bit RGBA, no filter)."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


def clamp(v):
    return max(0, min(255, int(round(v))))


# A 64 x 64 floor tile: two shades of teal in a checker of 32-pixel squares, each
# square lighter towards its top-left corner, with a thin dark seam.
def floor(x, y):
    light = ((x // 32) + (y // 32)) % 2 == 0
    base = (40, 120, 130) if light else (30, 95, 110)
    shade = 1.0 + 0.25 * (1.0 - ((x % 32) + (y % 32)) / 62.0)
    if x % 32 == 0 or y % 32 == 0:
        shade = 0.7
    return (clamp(base[0] * shade), clamp(base[1] * shade), clamp(base[2] * shade), 255)


# A 32 x 32 ball: a shaded sphere with a soft edge and a highlight.
def ball(colour):
    def pixel(x, y):
        dx, dy = x + 0.5 - 16, y + 0.5 - 16
        d = math.hypot(dx, dy)
        if d > 15.5:
            return (0, 0, 0, 0)
        alpha = 255 if d < 14.5 else clamp(255 * (15.5 - d))
        light = max(0.0, 1.0 - math.hypot(dx + 6, dy + 6) / 22.0)
        k = 0.55 + 0.45 * light
        r, g, b = (clamp(c * k + 200 * light ** 4) for c in colour)
        return (r, g, b, alpha)
    return pixel


# A strip of 8 frames of a spinning five-pointed star, 32 x 32 each.
def star(x, y):
    frame, fx = divmod(x, 32)
    angle = frame * (2 * math.pi / 5) / 8
    dx, dy = fx + 0.5 - 16, y + 0.5 - 16
    r = math.hypot(dx, dy)
    a = math.atan2(dy, dx) - angle
    # The star's outline: radius between 6 and 15 by the angle to the nearest point.
    t = abs(((a / (2 * math.pi / 5)) % 1.0) - 0.5) * 2  # 1 at a point, 0 between
    edge = 6.5 + 8.5 * t ** 1.5
    if r > edge:
        return (0, 0, 0, 0)
    k = 1.0 - 0.35 * r / 15
    return (clamp(255 * k), clamp(215 * k), clamp(40 * k), 255)


# The 320 x 48 banner: a dark plate with a light frame and three coloured lamps.
def banner(x, y):
    if x < 2 or y < 2 or x >= 318 or y >= 46:
        return (230, 230, 210, 255)
    for i, colour in enumerate([(230, 60, 50), (250, 210, 40), (70, 200, 90)]):
        if math.hypot(x - (40 + 120 * i), y - 24) < 14:
            return colour + (255,)
    return (25, 30, 45, 255)


if __name__ == "__main__":
    write_png("floor.png", 64, 64, floor)
    write_png("ball_red.png", 32, 32, ball((235, 60, 50)))
    write_png("ball_blue.png", 32, 32, ball((60, 110, 240)))
    write_png("star_strip.png", 256, 32, star)
    write_png("banner.png", 320, 48, banner)
