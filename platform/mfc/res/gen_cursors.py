#!/usr/bin/env python3
"""Writes the framework's cursor files (32 x 32, monochrome) into cursors/.

Each cursor is drawn from line segments on a 32 x 32 grid; run again after
changing a shape."""
import os
import struct

SHAPES = {
    # name: (hot spot, segments of (x0, y0, x1, y1))
    "contexthelp": ((0, 0), [(0, 0, 0, 16), (0, 0, 11, 11), (18, 4, 24, 4), (24, 4, 24, 10), (21, 10, 24, 10),
                             (21, 10, 21, 14), (21, 17, 21, 18)]),
    "magnify": ((11, 11), [(6, 4, 16, 4), (6, 18, 16, 18), (4, 6, 4, 16), (18, 6, 18, 16), (17, 17, 27, 27)]),
    "smallarrows": ((15, 15), [(15, 6, 15, 24), (6, 15, 24, 15), (12, 9, 15, 6), (18, 9, 15, 6), (12, 21, 15, 24),
                                (18, 21, 15, 24)]),
    "hsplitbar": ((15, 15), [(14, 4, 14, 26), (16, 4, 16, 26), (6, 15, 24, 15), (9, 12, 6, 15), (9, 18, 6, 15),
                              (21, 12, 24, 15), (21, 18, 24, 15)]),
    "vsplitbar": ((15, 15), [(4, 14, 26, 14), (4, 16, 26, 16), (15, 6, 15, 24), (12, 9, 15, 6), (18, 9, 15, 6),
                              (12, 21, 15, 24), (18, 21, 15, 24)]),
    "nodrop": ((15, 15), [(8, 8, 22, 22), (8, 22, 22, 8), (6, 10, 6, 20), (24, 10, 24, 20), (10, 6, 20, 6),
                           (10, 24, 20, 24)]),
    "tracknwse": ((15, 15), [(6, 6, 24, 24), (6, 6, 12, 6), (6, 6, 6, 12), (24, 24, 18, 24), (24, 24, 24, 18)]),
    "tracknesw": ((15, 15), [(24, 6, 6, 24), (24, 6, 18, 6), (24, 6, 24, 12), (6, 24, 12, 24), (6, 24, 6, 18)]),
    "trackns": ((15, 15), [(15, 4, 15, 26), (11, 8, 15, 4), (19, 8, 15, 4), (11, 22, 15, 26), (19, 22, 15, 26)]),
    "trackwe": ((15, 15), [(4, 15, 26, 15), (8, 11, 4, 15), (8, 19, 4, 15), (22, 11, 26, 15), (22, 19, 26, 15)]),
    "track4way": ((15, 15), [(15, 4, 15, 26), (4, 15, 26, 15), (11, 8, 15, 4), (19, 8, 15, 4), (11, 22, 15, 26),
                              (19, 22, 15, 26), (8, 11, 4, 15), (8, 19, 4, 15), (22, 11, 26, 15), (22, 19, 26, 15)]),
    "move4way": ((15, 15), [(15, 2, 15, 28), (2, 15, 28, 15), (12, 5, 15, 2), (18, 5, 15, 2), (12, 25, 15, 28),
                             (18, 25, 15, 28), (5, 12, 2, 15), (5, 18, 2, 15), (25, 12, 28, 15), (25, 18, 28, 15)]),
}


def raster(segments):
    pix = [[False] * 32 for _ in range(32)]
    for x0, y0, x1, y1 in segments:
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            x = round(x0 + (x1 - x0) * i / n)
            y = round(y0 + (y1 - y0) * i / n)
            for dx in (0, 1):
                if 0 <= x + dx < 32:
                    pix[y][x + dx] = True
    return pix


def cur_file(hot, pix):
    # The colour plane is all black and the mask keeps only the strokes: black
    # strokes, the rest transparent.
    xor = bytearray()
    andm = bytearray()
    for y in range(31, -1, -1):  # bottom-up rows
        xbits = 0
        abits = 0
        for x in range(32):
            if not pix[y][x]:
                abits |= 1 << (31 - x)
        xor += struct.pack(">I", xbits)
        andm += struct.pack(">I", abits)
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, len(xor) + len(andm), 0, 0, 2, 0)
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = header + palette + bytes(xor) + bytes(andm)
    icondir = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 0, 0, hot[0], hot[1], len(image), 6 + 16)
    return icondir + entry + image


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cursors")
    os.makedirs(out, exist_ok=True)
    for name, (hot, segs) in SHAPES.items():
        with open(os.path.join(out, name + ".cur"), "wb") as f:
            f.write(cur_file(hot, raster(segs)))


if __name__ == "__main__":
    main()
