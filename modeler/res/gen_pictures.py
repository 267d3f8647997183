#!/usr/bin/env python3
"""Draws the shell's pictures into pictures/: the program icon, the splash
picture, the heading of the tip dialog and the images of the output window's
rows. Run again after changing a drawing; the files are checked in."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "pictures")

NAVY = (0x1F, 0x3A, 0x68)
TEAL = (0x2E, 0x8B, 0x8B)
AMBER = (0xE8, 0xA3, 0x3D)
WHITE = (0xFF, 0xFF, 0xFF)
GREY = (0xC0, 0xC0, 0xC0)
RED = (0xC8, 0x32, 0x32)
BLACK = (0, 0, 0)


class Canvas:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.px[y][x] = c

    def frame(self, x0, y0, x1, y1, c):
        self.rect(x0, y0, x1, y0 + 1, c)
        self.rect(x0, y1 - 1, x1, y1, c)
        self.rect(x0, y0, x0 + 1, y1, c)
        self.rect(x1 - 1, y0, x1, y1, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            x = x0 + (x1 - x0) * i // n
            y = y0 + (y1 - y0) * i // n
            self.rect(x - width // 2, y - width // 2, x - width // 2 + width, y - width // 2 + width, c)

    def disc(self, cx, cy, r, c):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r and 0 <= x < self.w and 0 <= y < self.h:
                    self.px[y][x] = c

    def rows_bottom_up(self):
        out = b""
        stride_pad = (4 - (self.w * 3) % 4) % 4
        for y in range(self.h - 1, -1, -1):
            for (r, g, b) in self.px[y]:
                out += bytes((b, g, r))
            out += b"\0" * stride_pad
        return out


def dib(canvas, height_factor=1):
    bits = canvas.rows_bottom_up()
    header = struct.pack("<IiiHHIIiiII", 40, canvas.w, canvas.h * height_factor, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    return header, bits


def write_bmp(name, canvas):
    header, bits = dib(canvas)
    data = header + bits
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(data), 0, 0, 14 + 40) + data)


def write_ico(name, canvas):
    header, bits = dib(canvas, 2)
    mask_stride = ((canvas.w + 31) // 32) * 4
    mask = b"\0" * (mask_stride * canvas.h)
    image = header + bits + mask
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", canvas.w, canvas.h, 0, 0, 1, 24, len(image), 6 + 16))
        f.write(image)


def process_chain(c, x, y, scale):
    """Two process steps joined by an arrow to a decision: the tool's motif."""
    s = scale
    c.rect(x, y, x + 6 * s, y + 4 * s, TEAL)
    c.frame(x, y, x + 6 * s, y + 4 * s, NAVY)
    c.line(x + 6 * s, y + 2 * s, x + 9 * s, y + 2 * s, NAVY, max(1, s // 2))
    cx, cy, r = x + 11 * s, y + 2 * s, 2 * s
    for d in range(r + 1):
        c.rect(cx - (r - d), cy - d, cx + (r - d) + 1, cy - d + 1, AMBER)
        c.rect(cx - (r - d), cy + d, cx + (r - d) + 1, cy + d + 1, AMBER)


def icon():
    c = Canvas(32, 32, WHITE)
    c.rect(1, 1, 31, 31, NAVY)
    c.rect(3, 3, 29, 29, WHITE)
    process_chain(c, 4, 12, 2)
    c.line(6, 24, 26, 24, TEAL, 2)
    return c


def splash():
    # 640 x 400: the window paints the program's name at (100, 20) and the
    # subtitle at (230, 283) on it.
    c = Canvas(640, 400, NAVY)
    c.frame(0, 0, 640, 400, BLACK)
    c.rect(20, 265, 620, 268, AMBER)
    process_chain(c, 190, 110, 20)
    return c


def heading():
    c = Canvas(48, 48, WHITE)
    c.disc(24, 20, 12, AMBER)
    c.rect(19, 33, 29, 40, GREY)
    c.line(18, 42, 30, 42, NAVY, 2)
    return c


def output_images():
    # Four 16 x 16 images side by side: information, warning, error, note.
    c = Canvas(64, 16, WHITE)
    c.disc(8, 8, 6, TEAL)
    c.rect(7, 4, 9, 6, WHITE)
    c.rect(7, 7, 9, 12, WHITE)
    for d in range(7):
        c.rect(24 - d, 2 + 2 * d, 25 + d, 4 + 2 * d, AMBER)
    c.rect(23, 6, 26, 11, BLACK)
    c.disc(40, 8, 6, RED)
    c.line(37, 5, 43, 11, WHITE, 2)
    c.line(43, 5, 37, 11, WHITE, 2)
    c.rect(50, 2, 62, 14, GREY)
    c.frame(50, 2, 62, 14, NAVY)
    c.line(52, 6, 60, 6, NAVY)
    c.line(52, 9, 60, 9, NAVY)
    return c


def general_toolbar():
    # The General toolbar's 15 buttons, 16 x 15 each, on the button face.
    c = Canvas(16 * 15, 15, GREY)

    def page(x, fold=True):
        c.rect(x + 3, 1, x + 12, 14, WHITE)
        c.frame(x + 3, 1, x + 12, 14, BLACK)
        if fold:
            c.rect(x + 9, 1, x + 12, 4, GREY)
            c.line(x + 9, 1, x + 11, 3, BLACK)

    x = 0
    page(x)  # new
    c.disc(x + 12, 3, 2, AMBER)
    x += 16  # open
    c.rect(x + 1, 5, x + 14, 13, AMBER)
    c.frame(x + 1, 5, x + 14, 13, BLACK)
    c.rect(x + 1, 3, x + 7, 5, AMBER)
    x += 16  # save
    c.rect(x + 2, 2, x + 14, 14, NAVY)
    c.rect(x + 4, 2, x + 12, 7, WHITE)
    c.rect(x + 5, 10, x + 11, 14, GREY)
    x += 16  # model
    process_chain(c, x + 1, 4, 1)
    x += 16  # explorer
    c.rect(x + 2, 2, x + 6, 5, TEAL)
    c.rect(x + 7, 7, x + 11, 10, TEAL)
    c.rect(x + 7, 11, x + 11, 14, TEAL)
    c.line(x + 4, 5, x + 4, 12, BLACK)
    c.line(x + 4, 8, x + 7, 8, BLACK)
    c.line(x + 4, 12, x + 7, 12, BLACK)
    x += 16  # print
    c.rect(x + 4, 1, x + 12, 6, WHITE)
    c.frame(x + 4, 1, x + 12, 6, BLACK)
    c.rect(x + 1, 6, x + 15, 12, GREY)
    c.frame(x + 1, 6, x + 15, 12, BLACK)
    c.rect(x + 4, 10, x + 12, 14, WHITE)
    c.frame(x + 4, 10, x + 12, 14, BLACK)
    x += 16  # preview
    page(x, False)
    c.disc(x + 8, 7, 3, TEAL)
    c.line(x + 10, 9, x + 13, 13, BLACK, 2)
    x += 16  # cut
    c.disc(x + 4, 11, 2, NAVY)
    c.disc(x + 11, 11, 2, NAVY)
    c.line(x + 5, 9, x + 10, 1, BLACK)
    c.line(x + 10, 9, x + 5, 1, BLACK)
    x += 16  # copy
    c.rect(x + 1, 1, x + 9, 10, WHITE)
    c.frame(x + 1, 1, x + 9, 10, BLACK)
    c.rect(x + 6, 5, x + 14, 14, WHITE)
    c.frame(x + 6, 5, x + 14, 14, BLACK)
    x += 16  # paste
    c.rect(x + 2, 2, x + 12, 14, AMBER)
    c.frame(x + 2, 2, x + 12, 14, BLACK)
    c.rect(x + 7, 6, x + 15, 14, WHITE)
    c.frame(x + 7, 6, x + 15, 14, BLACK)
    x += 16  # undo
    c.line(x + 3, 7, x + 12, 7, NAVY, 2)
    c.line(x + 3, 7, x + 6, 4, NAVY, 2)
    c.line(x + 3, 7, x + 6, 10, NAVY, 2)
    x += 16  # redo
    c.line(x + 3, 7, x + 12, 7, NAVY, 2)
    c.line(x + 12, 7, x + 9, 4, NAVY, 2)
    c.line(x + 12, 7, x + 9, 10, NAVY, 2)
    x += 16  # properties
    page(x, False)
    for y in (4, 7, 10):
        c.line(x + 5, y, x + 10, y, NAVY)
    x += 16  # symbols
    c.disc(x + 5, 5, 3, TEAL)
    c.rect(x + 8, 8, x + 14, 14, AMBER)
    c.frame(x + 8, 8, x + 14, 14, BLACK)
    x += 16  # tip
    c.disc(x + 8, 6, 4, AMBER)
    c.rect(x + 6, 10, x + 11, 14, GREY)
    c.frame(x + 6, 10, x + 11, 14, BLACK)
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    write_ico("atrium.ico", icon())
    write_bmp("splash.bmp", splash())
    write_bmp("heading.bmp", heading())
    write_bmp("output.bmp", output_images())
    write_bmp("general.bmp", general_toolbar())


if __name__ == "__main__":
    main()
