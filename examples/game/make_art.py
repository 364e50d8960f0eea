#!/usr/bin/env python3
"""Draws the pictures of the game example, as indexed PNGs sharing one palette of 32 colours
(colour 0 is the transparent one of the sprites): sprites.png (the ship in two frames, a shot,
four frames of an explosion), enemies.png (a spinning mine in four frames) and tiles.png (eight
16 x 16 tiles of the cave). mximg turns them into the C sources beside them:

    python3 examples/game/make_art.py examples/game
    build/mximg --sheet 16x16 examples/game/sprites.png examples/game/sprites.c
    build/mximg --sheet 16x16 --compiled examples/game/enemies.png examples/game/enemies.c
    build/mximg --sheet 16x16 examples/game/tiles.png examples/game/tiles.c
"""
import math
import os
import struct
import sys
import zlib

PALETTE = [
    (0, 0, 0), (255, 255, 255), (190, 190, 200), (110, 110, 130),  # 0 black, 1 white, 2-3 greys
    (230, 40, 40), (250, 140, 30), (250, 230, 60), (120, 200, 255),  # 4 red, 5 orange, 6 yellow, 7 sky blue
    (40, 110, 230), (20, 30, 90), (60, 200, 80), (20, 100, 40),  # 8 blue, 9 night, 10-11 greens
    (150, 100, 60), (90, 60, 40), (170, 60, 200), (255, 150, 200),  # 12-13 browns, 14 purple, 15 pink
] + [(8 + 4 * i, 10 + 3 * i, 40 + 6 * i) for i in range(16)]  # 16-31: the cave's depth, dark to light
CELL = 16


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_png(path, cells, columns):
    w, h = CELL * columns, CELL * ((len(cells) + columns - 1) // columns)
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            i = y // CELL * columns + x // CELL
            row.append(cells[i][y % CELL][x % CELL] if i < len(cells) else 0)
        rows.append(b"\0" + bytes(row))
    plte = b"".join(bytes(c) for c in PALETTE)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0)) + chunk(b"PLTE", plte) +
           chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))
    open(path, "wb").write(png)


def cell(paint):
    return [[paint(x, y) for x in range(CELL)] for y in range(CELL)]


def ship(flame):
    def paint(x, y):
        half = 6.5 - 0.45 * x  # a wedge, its nose to the right
        if x >= 2 and abs(y - 7.5) <= half:
            if 7 <= x <= 10 and 6 <= y <= 9:
                return 7  # the cockpit
            if abs(y - 7.5) > half - 1:
                return 1  # the edge
            return 2 if y < 8 else 3
        if x < 2 and 6 <= y <= 9:  # the flame, flickering between the frames
            return 5 if (x + y + flame) % 2 else 6
        return 0
    return cell(paint)


def shot(x, y):
    return 6 if 7 <= y <= 8 and 3 <= x <= 12 else (1 if 7 <= y <= 8 and 13 <= x <= 14 else 0)


def explosion(step):
    def paint(x, y):
        d = math.hypot(x - 7.5, y - 7.5)
        r = 2 + 2 * step
        if d > r:
            return 0
        ring = (r - d) / r
        if (x * 7 + y * 3 + step) % (3 + step) == 0:
            return 0
        return 6 if ring > 0.6 else 5 if ring > 0.3 else 4
    return cell(paint)


def mine(turn):
    def paint(x, y):
        dx, dy = x - 7.5, y - 7.5
        d = math.hypot(dx, dy)
        if d <= 4.5:
            return 15 if d < 2 else 14
        a = math.atan2(dy, dx) + turn * math.pi / 8
        spike = abs(math.sin(2 * a)) > 0.93 and d <= 7.5
        return 4 if spike else 0
    return cell(paint)


def tile(kind):
    def paint(x, y):
        if kind == 0:  # the open cave: its deep colour
            return 16
        if kind == 1:  # a star in the dark
            return 1 if (x, y) in ((5, 6), (11, 12)) else 2 if (x, y) == (12, 3) else 16
        if kind == 2:  # rock
            return 20 + ((x * 5 + y * 3) % 7 == 0) * 6 + ((x + 2 * y) % 9 == 0) * 3
        if kind == 3:  # rock's top edge, moss on it
            return 10 if y < 3 and (x + y) % 3 else 11 if y < 4 else 20 + ((x * 5 + y * 3) % 7 == 0) * 6
        if kind == 4:  # rock's bottom edge: stalactites
            return 20 + ((x * 5 + y * 3) % 7 == 0) * 6 if y < 10 - abs(x - 8) // 2 * 2 else 16
        if kind == 5:  # a crystal in the rock
            return 7 if abs(x - 8) + abs(y - 8) < 5 else 8 if abs(x - 8) + abs(y - 8) < 7 else 22
        if kind == 6:  # a far pillar
            return 18 if 4 <= x <= 11 else 16
        return 24 + (x // 4 + y // 4) % 2  # a brick
    return cell(paint)


out = sys.argv[1] if len(sys.argv) > 1 else "."
write_png(os.path.join(out, "sprites.png"), [ship(0), ship(1), cell(shot)] + [explosion(s) for s in range(4)], 7)
write_png(os.path.join(out, "enemies.png"), [mine(t) for t in range(4)], 4)
write_png(os.path.join(out, "tiles.png"), [tile(k) for k in range(8)], 8)
