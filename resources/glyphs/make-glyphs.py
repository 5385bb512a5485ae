#!/usr/bin/env python3
"""Draws the small button glyphs of the list and reference panels as PNG strips.

Each strip holds two 16 x 16 frames side by side: the enabled picture, then the disabled
one (the same shape in grey). Plain Python, no imaging package: run it from this folder to
write the pictures again.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pngwrite import write_png  # noqa: E402

SIZE = 16
GREY = (160, 160, 160, 255)
CLEAR = (0, 0, 0, 0)


def rect(x0, y0, x1, y1):
    return {(x, y) for x in range(x0, x1 + 1) for y in range(y0, y1 + 1)}


def disc(cx, cy, radius):
    return {(x, y) for x in range(SIZE) for y in range(SIZE)
            if (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2}


def ring(cx, cy, outer, inner):
    return disc(cx, cy, outer) - disc(cx, cy, inner)


def line(x0, y0, x1, y1, width=1):
    """A thick straight line between two points."""
    steps = max(abs(x1 - x0), abs(y1 - y0))
    points = set()
    for i in range(steps + 1):
        x = x0 + (x1 - x0) * i // steps
        y = y0 + (y1 - y0) * i // steps
        points |= rect(x, y, x + width - 1, y + width - 1)
    return points


def plus():
    return rect(7, 3, 8, 12) | rect(3, 7, 12, 8)


def minus():
    return rect(3, 7, 12, 8)


def ellipsis():
    return rect(2, 10, 3, 11) | rect(7, 10, 8, 11) | rect(12, 10, 13, 11)


def broom():
    """A small brush sweeping: the handle and the bristles."""
    return line(12, 1, 7, 8, 2) | rect(3, 9, 9, 10) | line(3, 11, 2, 14) | line(5, 11, 5, 14) \
        | line(7, 11, 8, 14) | line(9, 11, 11, 13)


def magnifier():
    return ring(6, 6, 5, 3) | line(9, 9, 13, 13, 2)


def cross():
    return line(3, 3, 12, 12, 2) | line(12, 3, 3, 12, 2)


GLYPHS = {
    "BTN_PLUS": (plus, (0, 128, 0, 255)),
    "BTN_MINUS": (minus, (192, 0, 0, 255)),
    "BTN_ELLIPSIS": (ellipsis, (32, 32, 32, 255)),
    "BTN_CLEAN": (broom, (150, 90, 20, 255)),
    "ZB_RBELLIPSIS": (ellipsis, (32, 32, 32, 255)),
    "ZB_RBFIND": (magnifier, (20, 60, 160, 255)),
    "ZB_RBCLEAR": (cross, (192, 0, 0, 255)),
}


def strip(name, shape, colour):
    covered = shape()

    def pixel(x, y):
        if (x % SIZE, y) not in covered:
            return CLEAR
        return colour if x < SIZE else GREY

    write_png(name + ".png", 2 * SIZE, SIZE, pixel, alpha=True)


if __name__ == "__main__":
    for glyph_name, (glyph_shape, glyph_colour) in GLYPHS.items():
        strip(glyph_name, glyph_shape, glyph_colour)
