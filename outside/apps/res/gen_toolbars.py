#!/usr/bin/env python3
"""Writes the toolbar bitmaps of the application plug-ins into bitmaps/.

Each button is 16 x 15 pixels on the button face colour, drawn from lines
(x0, y0, x1, y1, colour) and filled boxes ("box", x0, y0, x1, y1, colour);
run again after changing a glyph."""
import os
import struct

FACE = (192, 192, 192)
K = (0, 0, 0)
B = (0, 0, 160)
R = (160, 0, 0)
G = (0, 128, 0)
W = (255, 255, 255)


def box(x0, y0, x1, y1, c):
    return ("box", x0, y0, x1, y1, c)


def frame(x0, y0, x1, y1, c):
    return [(x0, y0, x1, y0, c), (x0, y1, x1, y1, c), (x0, y0, x0, y1, c), (x1, y0, x1, y1, c)]


GLYPHS = {
    "login": frame(2, 6, 9, 12, K) + [(4, 6, 4, 3, K), (7, 6, 7, 3, K), (4, 2, 7, 2, K), box(5, 8, 6, 10, B),
                                      (11, 9, 14, 9, G), (13, 7, 14, 9, G), (13, 11, 14, 9, G)],
    "logout": frame(2, 6, 9, 12, K) + [(4, 6, 4, 3, K), (4, 2, 7, 2, K), box(5, 8, 6, 10, B),
                                       (11, 9, 14, 9, R), (11, 9, 12, 7, R), (11, 9, 12, 11, R)],
    "explorer": frame(1, 2, 6, 5, K) + frame(5, 8, 10, 11, K) + frame(9, 12, 14, 14, K)
    + [(3, 5, 3, 9, K), (3, 9, 5, 9, K), (7, 11, 7, 13, K), (7, 13, 9, 13, K)],
    "find": frame(2, 2, 8, 8, K) + [(9, 9, 13, 13, K), (10, 9, 14, 13, K), box(4, 4, 6, 6, B)],
    "select": [(3, 1, 3, 12, K), (3, 1, 11, 9, K), (3, 12, 6, 9, K), (6, 9, 11, 9, K), (7, 10, 9, 14, K)],
    "text": [(3, 2, 12, 2, K), (3, 2, 3, 4, K), (12, 2, 12, 4, K), (7, 2, 7, 13, K), (5, 13, 9, 13, K)],
    "connect": frame(1, 1, 5, 5, B) + frame(10, 9, 14, 13, B) + [(5, 3, 8, 3, K), (8, 3, 8, 11, K),
                                                                   (8, 11, 10, 11, K)],
    "zoomtool": frame(2, 2, 9, 9, K) + [(10, 10, 14, 14, K), (4, 5, 7, 5, K), (5, 4, 5, 7, K), (6, 4, 6, 7, K)],
    "zoomin": frame(1, 1, 14, 13, K) + [(4, 7, 11, 7, K), (7, 4, 7, 10, K), (8, 4, 8, 10, K)],
    "zoomout": frame(1, 1, 14, 13, K) + [(4, 7, 11, 7, K), (4, 8, 11, 8, K)],
    "alignleft": [(2, 1, 2, 13, K), box(3, 3, 10, 5, B), box(3, 9, 13, 11, B)],
    "alignright": [(13, 1, 13, 13, K), box(5, 3, 12, 5, B), box(2, 9, 12, 11, B)],
    "aligntop": [(1, 2, 13, 2, K), box(3, 3, 5, 10, B), box(9, 3, 11, 13, B)],
    "alignbottom": [(1, 13, 13, 13, K), box(3, 5, 5, 12, B), box(9, 2, 11, 12, B)],
    "grid": [(x, y, x, y, K) for x in range(1, 15, 3) for y in range(1, 15, 3)] + [box(4, 4, 10, 10, B)],
    "front": frame(1, 1, 8, 8, K) + [box(6, 6, 13, 13, R)],
    "back": [box(1, 1, 8, 8, R)] + frame(6, 6, 13, 13, K) + [box(7, 7, 12, 12, W)],
    "run": [(4, 2, 4, 12, G), (4, 2, 12, 7, G), (4, 12, 12, 7, G), box(5, 4, 8, 10, G)],
    "fakeone": [box(3, 3, 12, 11, B)],
    "faketwo": [box(3, 3, 12, 11, R)],
}

BARS = {
    "mainbar": ["login", "logout", "explorer", "find"],
    "modelbar": ["select", "connect", "text", "zoomtool", "zoomin", "zoomout", "alignleft", "alignright",
                 "aligntop", "alignbottom", "grid", "front", "back"],
    "reportbar": ["run"],
    "symbolbar": ["select"],
    "fakebar": ["fakeone", "faketwo"],
}


def plot(pixels, x, y, c):
    if 0 <= x < len(pixels[0]) and 0 <= y < len(pixels):
        pixels[y][x] = c


def draw(pixels, ox, shape):
    if shape[0] == "box":
        _, x0, y0, x1, y1, c = shape
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                plot(pixels, ox + x, y, c)
        return
    x0, y0, x1, y1, c = shape
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        plot(pixels, ox + round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), c)


def write_bmp(path, pixels):
    h, w = len(pixels), len(pixels[0])
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for r, g, b in pixels[y]:
            line += bytes((b, g, r))
        data += line + bytes(row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bitmaps")
    os.makedirs(out, exist_ok=True)
    for bar, names in BARS.items():
        pixels = [[FACE] * (16 * len(names)) for _ in range(15)]
        for i, name in enumerate(names):
            for shape in GLYPHS[name]:
                draw(pixels, 16 * i, shape)
        write_bmp(os.path.join(out, bar + ".bmp"), pixels)


if __name__ == "__main__":
    main()
