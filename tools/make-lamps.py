#!/usr/bin/env python3
"""Draws the indicator lamp image, bitmap 137, into nkMidi/res/lamps.bmp.

The image is 48 x 128 pixels in the standard 16-colour palette: a grid of 16 x 16 cells, three
columns (on, off, disabled) by eight rows (red, green, yellow and blue round lamps, then the
same colours as square lamps). Pure magenta marks the pixels that stay transparent. A round
lamp is a disc of 11 pixels (pixels 2 to 12 of its cell) with a sunken rim, a light grey ring
and a small white highlight on its face; a square lamp is an 11 x 11 square at the same place
with a raised frame around a 7 x 7 face. Needs only the Python standard library.
"""

import os
import struct
import sys

# The standard 16-colour palette, in its usual order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
DARK_GREY, LIGHT_GREY, MAGENTA, WHITE = 8, 7, 13, 15

CELL = 16
COLUMNS, ROWS = 3, 8
# Face colours of the red, green, yellow and blue rows, by column: on (bright), off (dark),
# disabled (grey).
FACES = [
    (9, 1, DARK_GREY),    # red
    (10, 2, DARK_GREY),   # green
    (11, 3, DARK_GREY),   # yellow
    (12, 4, DARK_GREY),   # blue
]
CENTRE = 7.0


def round_lamp(x, y, face):
    """Palette index of pixel (x, y) of a round lamp cell."""
    dx, dy = x - CENTRE, y - CENTRE
    distance = (dx * dx + dy * dy) ** 0.5
    if distance > 5.6:
        return MAGENTA
    if distance > 4.6:
        # The sunken rim: dark where the light falls from the top left, white opposite.
        return DARK_GREY if dx + dy < 0 else WHITE
    if distance > 3.6:
        return LIGHT_GREY
    if (x, y) in ((5, 5), (6, 5), (5, 6)):
        return WHITE
    return face


def square_lamp(x, y, face):
    """Palette index of pixel (x, y) of a square lamp cell."""
    if not (2 <= x <= 12 and 2 <= y <= 12):
        return MAGENTA
    if x == 12 or y == 12:
        return DARK_GREY
    if x == 2 or y == 2:
        return WHITE
    if x in (3, 11) or y in (3, 11):
        return LIGHT_GREY
    return face


def lamp_pixels():
    """The whole image as rows of palette indices, top row first."""
    image = [[MAGENTA] * (CELL * COLUMNS) for _ in range(CELL * ROWS)]
    for row in range(ROWS):
        draw = round_lamp if row < 4 else square_lamp
        faces = FACES[row % 4]
        for column in range(COLUMNS):
            for y in range(CELL):
                for x in range(CELL):
                    image[row * CELL + y][column * CELL + x] = draw(x, y, faces[column])
    return image


def write_bmp(path, image):
    width, height = len(image[0]), len(image)
    row_bytes = (width * 4 + 31) // 32 * 4
    rows = []
    for line in reversed(image):  # a bitmap stores its bottom row first
        packed = bytes((line[i] << 4) | line[i + 1] for i in range(0, width, 2))
        rows.append(packed.ljust(row_bytes, b"\x00"))
    pixels = b"".join(rows)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels),
                              2835, 2835, 16, 16)
    with open(path, "wb") as out:
        out.write(file_header + info_header + palette + pixels)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "nkMidi", "res", "lamps.bmp")
    write_bmp(path, lamp_pixels())


if __name__ == "__main__":
    main()
