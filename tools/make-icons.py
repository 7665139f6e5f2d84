#!/usr/bin/env python3
"""Draws the program's icons into nkMidi/res/icons/.

Icon 130 is a round knob with a green pointer mark at the top and a magic wand with a spark.
The animation frames are the same picture: 131 with the mark at the top, 132, 133 and 140 with
it turned 45, 90 and 135 degrees clockwise, so that showing them in this order turns the knob
step by step. Every icon is written as a PNG in each size a tray and a window need. Needs only
the Python standard library.
"""

import math
import os
import struct
import sys
import zlib

SIZES = (16, 22, 24, 32, 48, 64, 128)
ICONS = {130: 0, 131: 0, 132: 45, 133: 90, 140: 135}
SUPERSAMPLE = 4


def write_png(path, size, pixels):
    rows = b"".join(b"\x00" + bytes(pixels[y * size * 4:(y + 1) * size * 4]) for y in range(size))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def shade(x, y, mark_degrees):
    """Colour (r, g, b, a) of the point (x, y) in the unit square, or None when transparent."""
    cx, cy, radius = 0.42, 0.56, 0.36
    # The magic wand, drawn over the knob: a dark stick with a white tip and a yellow spark.
    if distance_to_segment(x, y, 0.60, 0.50, 0.86, 0.16) < 0.045:
        tip = math.hypot(x - 0.86, y - 0.16) < 0.09
        return (250, 250, 250, 255) if tip else (40, 30, 60, 255)
    sx, sy = x - 0.86, y - 0.12
    star = abs(sx) * abs(sy)
    if (abs(sx) < 0.12 and abs(sy) < 0.12 and star < 0.0012) or math.hypot(sx, sy) < 0.035:
        return (255, 215, 0, 255)
    d = math.hypot(x - cx, y - cy)
    if d > radius:
        return None
    angle = math.radians(mark_degrees)
    mx, my = cx + math.sin(angle) * radius * 0.68, cy - math.cos(angle) * radius * 0.68
    if distance_to_segment(x, y, cx + (mx - cx) * 0.45, cy + (my - cy) * 0.45, mx, my) < 0.055:
        return (20, 200, 60, 255)
    if d > radius - 0.05:
        return (60, 60, 70, 255)
    light = 1.0 - 0.35 * ((x - cx) + (y - cy) + radius) / (2 * radius)
    grey = int(200 * light)
    return (grey, grey, min(255, grey + 10), 255)


def render(size, mark_degrees):
    pixels = []
    n = SUPERSAMPLE
    for py in range(size):
        for px in range(size):
            total = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    colour = shade((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size,
                                   mark_degrees)
                    if colour:
                        for i in range(3):
                            total[i] += colour[i] * colour[3]
                        total[3] += colour[3]
            alpha = total[3]
            if alpha == 0:
                pixels += [0, 0, 0, 0]
            else:
                pixels += [total[i] // alpha for i in range(3)] + [alpha // (n * n)]
    return pixels


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "nkMidi", "res", "icons")
    os.makedirs(folder, exist_ok=True)
    for icon, degrees in ICONS.items():
        for size in SIZES:
            write_png(os.path.join(folder, f"{icon}-{size}.png"), size, render(size, degrees))


if __name__ == "__main__":
    main()
