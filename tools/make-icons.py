#!/usr/bin/env python3
"""Draws the program's icons into nkMidi/res/icons/.

Icon 130 is a round knob with a green pointer mark at the top and a magic wand with a spark.
The animation frames are the same picture: 131 with the mark at the top, 132, 133 and 140 with
it turned 45, 90 and 135 degrees clockwise, so that showing them in this order turns the knob
step by step. Icons 150 to 154 are the same five pictures with a warning badge (a red disc with
a white exclamation mark) in the lower right corner, which the tray shows while something needs
the operator's attention. Every icon is written as a PNG in each size a tray and a window need, and as a
Windows icon file (.ico, in nkMidi/res/win/icons/) holding the sizes that Windows asks for at
96 to 192 dots per inch. Needs only the Python standard library.
"""

import math
import os
import struct
import sys
import zlib

SIZES = (16, 22, 24, 32, 48, 64, 128)
# The small icon (16 at 96 dots per inch, 20, 24 and 32 above), the large icon and the About
# box's 48 scaled by the screen, and a 128 for the shell's large views (stored as PNG, as
# Windows allows for large entries).
ICO_SIZES = (16, 20, 24, 32, 40, 48, 64, 72, 96, 128)
ICO_PNG_FROM = 128
ICONS = {130: 0, 131: 0, 132: 45, 133: 90, 140: 135}
# The warning variant of each icon above: the icon's number and the badge.
WARNING_ICONS = {150: 130, 151: 131, 152: 132, 153: 133, 154: 140}
SUPERSAMPLE = 4


def png_bytes(size, pixels):
    rows = b"".join(b"\x00" + bytes(pixels[y * size * 4:(y + 1) * size * 4]) for y in range(size))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def write_png(path, size, pixels):
    with open(path, "wb") as out:
        out.write(png_bytes(size, pixels))


def icon_bitmap_bytes(size, pixels):
    """An icon image as Windows stores it: a 32-bit BGRA bitmap, bottom row first, whose header
    gives twice the height, followed by the 1-bit AND mask (set where fully transparent)."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    mask = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    for y in reversed(range(size)):
        row_mask = bytearray(mask_stride)
        for x in range(size):
            r, g, b, a = pixels[(y * size + x) * 4:(y * size + x) * 4 + 4]
            colour += bytes((b, g, r, a))
            if a == 0:
                row_mask[x // 8] |= 0x80 >> (x % 8)
        mask += row_mask
    return header + bytes(colour) + bytes(mask)


def write_ico(path, images):
    """images: (size, pixels) pairs, smallest first."""
    entries = []
    for size, pixels in images:
        data = png_bytes(size, pixels) if size >= ICO_PNG_FROM else icon_bitmap_bytes(size, pixels)
        entries.append((size, data))
    offset = 6 + 16 * len(entries)
    directory = struct.pack("<HHH", 0, 1, len(entries))
    for size, data in entries:
        dimension = 0 if size >= 256 else size
        directory += struct.pack("<BBBBHHII", dimension, dimension, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as out:
        out.write(directory + b"".join(data for _, data in entries))


def distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def badge(x, y):
    """Colour of the warning badge at (x, y), or None outside it: a red disc with a white rim
    and a white exclamation mark, big enough to be seen at 16 pixels."""
    cx, cy, radius = 0.76, 0.76, 0.24
    d = math.hypot(x - cx, y - cy)
    if d > radius:
        return None
    if d > radius - 0.05:
        return (255, 255, 255, 255)
    if abs(x - cx) < 0.05 and (cy - 0.15 < y < cy + 0.04 or cy + 0.08 < y < cy + 0.15):
        return (255, 255, 255, 255)
    return (215, 30, 30, 255)


def shade(x, y, mark_degrees, warning=False):
    """Colour (r, g, b, a) of the point (x, y) in the unit square, or None when transparent."""
    if warning:
        colour = badge(x, y)
        if colour:
            return colour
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


def render(size, mark_degrees, warning=False):
    pixels = []
    n = SUPERSAMPLE
    for py in range(size):
        for px in range(size):
            total = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    colour = shade((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size,
                                   mark_degrees, warning)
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
    res = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "nkMidi", "res")
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(res, "icons")
    ico_folder = sys.argv[2] if len(sys.argv) > 2 else os.path.join(res, "win", "icons")
    os.makedirs(folder, exist_ok=True)
    os.makedirs(ico_folder, exist_ok=True)
    drawn = [(icon, degrees, False) for icon, degrees in ICONS.items()]
    drawn += [(icon, ICONS[plain], True) for icon, plain in WARNING_ICONS.items()]
    for icon, degrees, warning in drawn:
        rendered = {size: render(size, degrees, warning)
                    for size in sorted(set(SIZES) | set(ICO_SIZES))}
        for size in SIZES:
            write_png(os.path.join(folder, f"{icon}-{size}.png"), size, rendered[size])
        write_ico(os.path.join(ico_folder, f"{icon}.ico"),
                  [(size, rendered[size]) for size in ICO_SIZES])


if __name__ == "__main__":
    main()
