#!/usr/bin/env python3
"""Draws the program's own pictures (splash and about box, logo) as PNG files.

Plain Python, no imaging package: run it from this folder to write the pictures again.
"""
import struct
import zlib

# Letters on a 5 x 7 grid, drawn as blocks.
GLYPHS = {
    "H": ["X...X", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    "V": ["X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."],
}


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        out.write(chunk(b"IEND", b""))


def blend(top, bottom, t):
    return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))


def text_cells(text, left, top, cell):
    """The set of (x, y) pixels the blocks of the text cover."""
    covered = set()
    for index, letter in enumerate(text):
        for row, line in enumerate(GLYPHS[letter]):
            for col, mark in enumerate(line):
                if mark != "X":
                    continue
                x0 = left + (index * 6 + col) * cell
                y0 = top + row * cell
                for y in range(y0, y0 + cell - 1):
                    for x in range(x0, x0 + cell - 1):
                        covered.add((x, y))
    return covered


def table_grid(left, top, columns, rows, cell_w, cell_h):
    """The lines of a small table: the dictionary the workbench edits."""
    lines = set()
    for r in range(rows + 1):
        for x in range(left, left + columns * cell_w + 1):
            lines.add((x, top + r * cell_h))
    for c in range(columns + 1):
        for y in range(top, top + rows * cell_h + 1):
            lines.add((left + c * cell_w, y))
    return lines


def splash():
    width, height = 300, 200
    letters = text_cells("HV", 40, 50, 10)
    grid = table_grid(172, 58, 3, 4, 28, 16)
    header = {(x, y) for x in range(172, 257) for y in range(58, 74)}
    top, bottom = (28, 63, 115), (42, 127, 158)

    def pixel(x, y):
        if (x, y) in letters:
            return (255, 255, 255)
        if (x, y) in grid:
            return (235, 244, 250)
        if (x, y) in header:
            return (250, 196, 72)
        return blend(top, bottom, y / (height - 1))

    write_png("HVWORKBENCH.png", width, height, pixel)


def logo():
    size = 64
    letters = text_cells("HV", 5, 14, 5)

    def pixel(x, y):
        if (x, y) in letters:
            return (255, 255, 255)
        return (28, 63, 115)

    write_png("HVLOGO.png", size, size, pixel)


if __name__ == "__main__":
    splash()
    logo()
