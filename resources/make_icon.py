#!/usr/bin/env python3
"""Draws the program icon MAINICON and writes it as resources/mainicon.ico.

The design: a sheet of music paper with a staff and two beamed eighth notes, and a blue
arrow for the conversion. Its first image, the one the program's windows and the About
box show, is the classic 32 x 32 image in 16 colours (4 bits per pixel, the classic
16-colour palette) with a transparency mask. The sizes that Windows asks for at other
scalings and views follow it, drawn from the same shapes at their own size with smooth
edges (32-bit colour with alpha): 16, 20, 24, 32, 40, 48 and 64 pixels, and 256 pixels
stored as PNG inside the .ico.

Also writes the PNG renderings of the same sizes (and 128 pixels) for the desktop icon
theme under resources/icons/hicolor/<size>x<size>/apps/notarex-runner.png.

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


def classic_image(img):
    """The 32 x 32, 4 bits per pixel image (BMP without file header) with its mask."""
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
    return header + palette + bytes(xor) + bytes(mask)


# The design as shapes in the coordinates of the 32-pixel grid (pixel x covers x..x+1),
# for the sizes drawn anew. Each shape: (test of a point, palette colour); later shapes
# lie over earlier ones.
def _rect(x0, y0, x1, y1):
    return lambda u, v: x0 <= u < x1 and y0 <= v < y1


def _ellipse(cx, cy, rx, ry):
    return lambda u, v: ((u - cx) / rx) ** 2 + ((v - cy) / ry) ** 2 <= 1.0


def _polygon(points):
    def inside(u, v):
        hit = False
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            if (y0 > v) != (y1 > v) and u < x0 + (v - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit
    return inside


def _design():
    left, top, right, bottom = 3, 1, 25, 30  # the sheet's outer edges
    fold = 6                                 # the dog-ear's side
    sheet = _rect(left, top, right, bottom)
    ear_x = right - fold
    cut = _polygon([(ear_x, top), (right + 1, top), (right + 1, top + fold + 1)])
    ear = _polygon([(ear_x, top), (ear_x, top + fold), (right, top + fold)])
    shapes = [
        (_rect(left + 2, top + 2, right + 2, bottom + 2), GREY),   # shadow
        (sheet, GREY),                                             # edge
        (_rect(left + 1, top + 1, right - 1, bottom - 1), WHITE),  # paper
    ]
    for y in (9, 12, 15, 18, 21):
        shapes.append((_rect(left + 2, y, right - 2, y + 1), GREY))
    shapes += [
        (ear, GREY),
        (_polygon([(ear_x + 1, top + 2.4), (ear_x + 1, top + fold), (right - 1.4, top + fold)]),
         SILVER),
        (_ellipse(8.5, 20.0, 2.5, 2.0), BLACK),   # note heads
        (_ellipse(16.5, 17.0, 2.5, 2.0), BLACK),
        (_rect(10, 6, 11, 20), BLACK),            # stems
        (_rect(18, 4, 19, 17), BLACK),
        (_polygon([(10, 6), (19, 3.75), (19, 6.75), (10, 9)]), BLACK),  # beam
    ]
    arrow_points = [(17, 23), (25, 23), (25, 19), (31, 25), (25, 31), (25, 27), (17, 27)]
    arrow = _polygon(arrow_points)

    def outline(u, v):  # within one pixel of the arrow
        if not (16 <= u < 32 and 18 <= v < 32):
            return False
        for (x0, y0), (x1, y1) in zip(arrow_points, arrow_points[1:] + arrow_points[:1]):
            dx, dy = x1 - x0, y1 - y0
            t = max(0.0, min(1.0, ((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy)))
            if (u - x0 - t * dx) ** 2 + (v - y0 - t * dy) ** 2 <= 1.0:
                return True
        return arrow(u, v)
    shapes += [(outline, NAVY), (arrow, BLUE)]
    cleared = lambda u, v: cut(u, v) and not ear(u, v)
    return shapes, cleared, sheet


def render(size):
    """The design at `size` pixels as rows of (red, green, blue, alpha): each pixel the
    mean of a grid of samples (finer for the small sizes, where an edge is most of a
    pixel)."""
    samples = 4 if size <= 64 else 2
    shapes, cleared, _ = _design()
    scale = SIZE / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            red = green = blue = alpha = 0
            for sy in range(samples):
                v = (py + (sy + 0.5) / samples) * scale
                for sx in range(samples):
                    u = (px + (sx + 0.5) / samples) * scale
                    colour = None
                    if not cleared(u, v):
                        for test, c in reversed(shapes):  # the topmost shape first
                            if test(u, v):
                                colour = c
                                break
                    if colour is not None:
                        r, g, b = PALETTE[colour]
                        red, green, blue, alpha = red + r, green + g, blue + b, alpha + 1
            if alpha:
                row.append((round(red / alpha), round(green / alpha), round(blue / alpha),
                            round(255 * alpha / samples ** 2)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def classic_rgba(img, scale=1):
    """The classic image as RGBA rows, each pixel a scale x scale square."""
    rows = []
    for row in img:
        line = []
        for c in row:
            line += [(0, 0, 0, 0) if c is None else PALETTE[c] + (255,)] * scale
        rows += [line] * scale
    return rows


def bmp_image(rows):
    """32-bit BGRA image for an ICO entry (BMP without file header), with its mask."""
    size = len(rows)
    pixels = bytearray()
    mask = bytearray()
    mask_stride = (size + 31) // 32 * 4
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            pixels += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(pixels) + len(mask), 0, 0, 0, 0)
    return header + bytes(pixels) + bytes(mask)


def png_bytes(rows):
    """RGBA rows as a PNG."""
    size = len(rows)
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter type: none
        for rgba in row:
            raw += bytes(rgba)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# The sizes Windows asks for (small icons at 100 % to 250 %, large icons, Explorer's
# extra large icons); the classic image comes first and stays the 16-colour 32 x 32.
ICO_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
THEME_SIZES = (16, 20, 24, 32, 40, 48, 64, 128, 256)


def ico_bytes(img, drawn):
    """The ICO file: the classic image, then the drawn sizes (256 as PNG)."""
    entries = [(SIZE, 16, 4, classic_image(img))]
    for size in ICO_SIZES:
        data = png_bytes(drawn[size]) if size == 256 else bmp_image(drawn[size])
        entries.append((size, 0, 32, data))
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for size, colours, bits, data in entries:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits, len(data),
                           offset)
        offset += len(data)
    return out + b"".join(data for _, _, _, data in entries)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)))
    args = parser.parse_args()
    img = draw()
    # 32 pixels: the classic image itself, in full colour; the others drawn anew.
    drawn = {size: (classic_rgba(img) if size == SIZE else render(size))
             for size in THEME_SIZES}
    write(os.path.join(args.out, "mainicon.ico"), ico_bytes(img, drawn))
    for size in THEME_SIZES:
        write(os.path.join(args.out, "icons", "hicolor", f"{size}x{size}", "apps",
                           "notarex-runner.png"), png_bytes(drawn[size]))


if __name__ == "__main__":
    main()
