#!/usr/bin/env python3
"""Draws the blob panel's button glyphs (load, save, view, delete) as 16 x 16 PNG files.

Plain Python, no imaging package: run it from this folder to write the glyphs again.
Each glyph is a small grid of letters: "." is transparent, the others name a colour.
"""
import struct
import zlib

COLOURS = {
    "k": (48, 48, 48, 255),     # outline
    "y": (240, 196, 72, 255),   # folder
    "b": (52, 101, 164, 255),   # disk, arrow
    "w": (250, 250, 250, 255),  # paper, label
    "r": (204, 0, 0, 255),      # cross
    "g": (136, 138, 133, 255),  # lens rim
    "c": (190, 220, 240, 255),  # lens glass
}

GLYPHS = {
    "BTN_LOAD_FILE": [
        "................",
        "......bb........",
        ".....bbbb.......",
        "....bbbbbb......",
        "......bb........",
        ".kkkk.bb........",
        "kyyyykkkkkkkk...",
        "kyyyyyyyyyyyk...",
        "kyyyyyyyyyyyk...",
        "kyyyyyyyyyyyk...",
        "kyyyyyyyyyyyk...",
        "kyyyyyyyyyyyk...",
        "kyyyyyyyyyyyk...",
        "kkkkkkkkkkkkk...",
        "................",
        "................",
    ],
    "BTN_SAVE_FILE": [
        "................",
        ".kkkkkkkkkkkkk..",
        ".kbbwwwwwwwbbk..",
        ".kbbwwwwwwwbbk..",
        ".kbbwwwwwwwbbk..",
        ".kbbwwwwwwwbbk..",
        ".kbbbbbbbbbbbk..",
        ".kbbbbbbbbbbbk..",
        ".kbbkkkkkkkbbk..",
        ".kbbkwwwwkkbbk..",
        ".kbbkwwwwkkbbk..",
        ".kbbkwwwwkkbbk..",
        ".kbbkwwwwkkbbk..",
        ".kkkkkkkkkkkkk..",
        "................",
        "................",
    ],
    "BTN_VIEW": [
        "................",
        "....gggggg......",
        "...gccccccg.....",
        "..gccccccccg....",
        "..gccwwccccg....",
        "..gccwccccccg...",
        "..gccccccccg....",
        "..gccccccccg....",
        "...gccccccg.....",
        "....gggggggk....",
        "..........kkk...",
        "...........kkk..",
        "............kkk.",
        ".............kk.",
        "................",
        "................",
    ],
    "BTN_DELETE": [
        "................",
        "................",
        "..rr........rr..",
        "..rrr......rrr..",
        "...rrr....rrr...",
        "....rrr..rrr....",
        ".....rrrrrr.....",
        "......rrrr......",
        "......rrrr......",
        ".....rrrrrr.....",
        "....rrr..rrr....",
        "...rrr....rrr...",
        "..rrr......rrr..",
        "..rr........rr..",
        "................",
        "................",
    ],
}


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    data = bytearray()
    for line in rows:
        data.append(0)
        for mark in line:
            data.extend(COLOURS.get(mark, (0, 0, 0, 0)))

    def chunk(kind, body):
        whole = kind + body
        return struct.pack(">I", len(body)) + whole + struct.pack(">I", zlib.crc32(whole) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"IDAT", zlib.compress(bytes(data), 9)))
        out.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    for name, rows in GLYPHS.items():
        assert len(rows) == 16 and all(len(r) == 16 for r in rows), name
        write_png(name + ".png", rows)
