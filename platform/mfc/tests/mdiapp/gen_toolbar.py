#!/usr/bin/env python3
"""Writes toolbar.bmp, the sample application's tool bar pictures: four images
of 16 x 15 side by side (new page, route arrow, diamond, printer) on the light
grey that the tool bar shows as the button face. Run it after changing a picture."""
import struct

W, H, N = 16, 15, 4
BG, BLACK, WHITE = (192, 192, 192), (0, 0, 0), (255, 255, 255)
BLUE, GREEN, GREY, DARK = (0, 0, 160), (0, 128, 0), (128, 128, 128), (64, 64, 64)

px = [[BG] * (W * N) for _ in range(H)]


def put(img, x, y, c):
    if 0 <= x < W and 0 <= y < H:
        px[y][img * W + x] = c


def page(img):
    for y in range(1, 14):
        for x in range(3, 13):
            put(img, x, y, WHITE)
    for y in range(1, 14):
        put(img, 3, y, BLACK)
        put(img, 12, y, BLACK)
    for x in range(3, 13):
        put(img, x, 1, BLACK)
        put(img, x, 13, BLACK)
    for i in range(4):  # the folded corner
        for x in range(12 - 3 + i, 13):
            put(img, x, 1 + i, BG)
        put(img, 12 - 3 + i, 1 + i, BLACK)
        put(img, 9, 1 + i, BLACK)
    for x in range(9, 13):
        put(img, x, 4, BLACK)


def arrow(img):
    for y in range(6, 9):
        for x in range(2, 10):
            put(img, x, y, BLUE)
    for i in range(6):
        for y in range(7 - 5 + i, 7 + 6 - i):
            put(img, 9 + i, y, BLUE)


def diamond(img):
    for y in range(H):
        for x in range(W):
            if abs(x - 7.5) + abs(y - 7) <= 6:
                put(img, x, y, GREEN)


def printer(img):
    for y in range(1, 6):
        for x in range(4, 12):
            put(img, x, y, WHITE)
    for x in range(4, 12):
        put(img, x, 1, BLACK)
    for y in range(1, 6):
        put(img, 4, y, BLACK)
        put(img, 11, y, BLACK)
    for y in range(6, 12):
        for x in range(1, 15):
            put(img, x, y, GREY)
    for x in range(1, 15):
        put(img, x, 6, BLACK)
        put(img, x, 11, BLACK)
    for y in range(6, 12):
        put(img, 1, y, BLACK)
        put(img, 14, y, BLACK)
    put(img, 12, 8, (0, 255, 0))
    for y in range(11, 14):
        for x in range(4, 12):
            put(img, x, y, WHITE if y < 13 else DARK)


for i, draw in enumerate((page, arrow, diamond, printer)):
    draw(i)

stride = (W * N * 3 + 3) // 4 * 4
rows = b""
for y in reversed(range(H)):  # bottom-up
    row = b"".join(bytes((b, g, r)) for (r, g, b) in px[y])
    rows += row + b"\0" * (stride - len(row))
header = struct.pack("<IiiHHIIiiII", 40, W * N, H, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
with open("toolbar.bmp", "wb") as f:
    f.write(b"BM" + struct.pack("<IHHI", 14 + len(header) + len(rows), 0, 0, 14 + len(header)))
    f.write(header + rows)
