#!/usr/bin/env python3
"""Draws the program icon MAINICON and writes it as resources/mainicon.ico.

The icon is one 32 x 32 image in 16 colours (4 bits per pixel, the classic 16-colour
palette) with a transparency mask: a sheet of music paper with a staff and two beamed
eighth notes, and a blue arrow for the conversion. The same file is the application
icon, the main window's icon and the About box's picture.

Also writes PNG renderings (32, 64 and 128 pixels, scaled without smoothing) for the
desktop icon theme under resources/icons/hicolor/<size>x<size>/apps/notarex-runner.png.

The output depends on nothing but this script: run it again and compare with git diff.
Usage: make_icon.py [--out DIR]   (DIR defaults to the folder of this script)
"""

import argparse
import os
import struct
import zlib

SIZE = 32

# The 16-colour palette, as (red, green, blue).
PALETTE = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, NAVY, SILVER, GREY, BLUE, WHITE = 0, 4, 7, 8, 12, 15
CLEAR = None  # transparent pixel


def draw():
    """Returns the image as rows of palette indices (None where transparent)."""
    img = [[CLEAR] * SIZE for _ in range(SIZE)]

    def put(x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            img[y][x] = c

    def fill(x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                put(x, y, c)

    # The sheet: white with a grey edge and a shadow to the right and below.
    left, top, right, bottom = 3, 1, 24, 29
    fill(left + 2, top + 2, right + 1, bottom + 1, GREY)  # shadow
    fill(left, top, right, bottom, WHITE)
    for x in range(left, right + 1):
        put(x, top, GREY)
        put(x, bottom, GREY)
    for y in range(top, bottom + 1):
        put(left, y, GREY)
        put(right, y, GREY)

    # Dog-eared top right corner.
    fold = 5
    for y in range(top, top + fold + 1):
        for x in range(right - fold, right + 2):
            dx, dy = x - (right - fold), y - top
            if dx > dy:
                put(x, y, CLEAR)
            elif dx == dy or x == right - fold or y == top + fold:
                put(x, y, GREY)
            else:
                put(x, y, SILVER)

    # The staff.
    for y in (9, 12, 15, 18, 21):
        for x in range(left + 2, right - 1):
            put(x, y, GREY)

    # Two eighth notes with a common beam; heads in the spaces, stems up.
    head = [".XXX.", "XXXXX", "XXXXX", ".XXX."]

    def note(cx, cy, stem_top):
        for dy, row in enumerate(head):
            for dx, ch in enumerate(row):
                if ch == "X":
                    put(cx - 2 + dx, cy - 1 + dy, BLACK)
        for y in range(stem_top, cy + 1):
            put(cx + 2, y, BLACK)

    note(8, 19, 6)    # stem at x 10, from y 6
    note(16, 16, 4)   # stem at x 18, from y 4
    for x in range(10, 19):  # beam, three pixels thick, rising to the right
        y = 6 - (x - 10) * 2 // 8
        for t in range(3):
            put(x, y + t, BLACK)

    # The conversion arrow, lower right, over the sheet's corner.
    shaft_top, shaft_bottom = 23, 26
    tip_x, base_x = 30, 25
    fill(17, shaft_top, base_x, shaft_bottom, BLUE)
    mid2 = shaft_top + shaft_bottom  # twice the arrow's middle line
    for x in range(base_x, tip_x + 1):
        reach = tip_x - x  # the head's half height in this column
        for y in range(SIZE):
            if abs(2 * y - mid2) <= 2 * reach + 1:
                put(x, y, BLUE)
    # Navy outline around the arrow, where it lies next to something else.
    arrow = {(x, y) for y in range(SIZE) for x in range(SIZE) if img[y][x] == BLUE}
    for (x, y) in sorted(arrow):
        for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            if (nx, ny) not in arrow and 0 <= nx < SIZE and 0 <= ny < SIZE:
                put(nx, ny, NAVY)
    return img


def ico_bytes(img):
    """One 32 x 32, 4 bits per pixel image in an ICO file (BMP without file header)."""
    xor_stride = SIZE * 4 // 8  # 16 bytes, already a multiple of 4
    and_stride = 4              # 32 bits
    xor = bytearray()
    mask = bytearray()
    for row in reversed(img):  # bottom-up
        for x in range(0, SIZE, 2):
            hi = row[x] if row[x] is not None else 0
            lo = row[x + 1] if row[x + 1] is not None else 0
            xor.append((hi << 4) | lo)
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (1 if row[x] is None else 0)
        mask += struct.pack(">I", bits)
    assert len(xor) == xor_stride * SIZE and len(mask) == and_stride * SIZE
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(xor) + len(mask),
                         0, 0, 16, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return icondir + entry + image


def png_bytes(img, scale):
    """The image as an RGBA PNG, each pixel drawn as a scale x scale square."""
    size = SIZE * scale
    raw = bytearray()
    for row in img:
        line = bytearray([0])  # filter type: none
        for c in row:
            rgba = (0, 0, 0, 0) if c is None else PALETTE[c] + (255,)
            line += bytes(rgba) * scale
        raw += bytes(line) * scale

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)))
    args = parser.parse_args()
    img = draw()
    write(os.path.join(args.out, "mainicon.ico"), ico_bytes(img))
    for scale in (1, 2, 4):
        px = SIZE * scale
        write(os.path.join(args.out, "icons", "hicolor", f"{px}x{px}", "apps",
                           "notarex-runner.png"), png_bytes(img, scale))


if __name__ == "__main__":
    main()
