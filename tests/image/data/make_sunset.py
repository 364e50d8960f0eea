#!/usr/bin/env python3
"""Draws sunset.png, the picture the image tests show: 48 x 32 pixels of RGB, a sky in eight
bands, a sun, far mountains, a hill and a meadow: 16 colours. With a rectangle, only that part:
the test card shows the 32 x 20 pixels from (0, 10).

    python3 tests/image/data/make_sunset.py tests/image/data/sunset.png
    python3 tests/image/data/make_sunset.py tests/dos/data/card_picture.png 0 10 32 20
"""
import struct
import sys
import zlib

W, H = 48, 32


def colour(x, y):
    sky = [(16, 24, 96), (40, 32, 120), (88, 40, 132), (148, 52, 120),
           (200, 72, 96), (236, 112, 72), (252, 160, 64), (252, 208, 96)]
    hill = 24 + int(4 * ((x - 30) / 10.0) ** 2) if abs(x - 30) < 10 else 99
    far = 20 + (x % 16 < 8) * (x % 8) // 2 + (x % 16 >= 8) * (7 - x % 8) // 2
    if (x - 14) ** 2 + (y - 17) ** 2 <= 36:
        return (255, 236, 160) if (x - 14) ** 2 + (y - 17) ** 2 <= 12 else (252, 220, 120)
    if y >= hill:
        return (24, 56, 24) if (x + y) % 5 else (40, 80, 32)
    if y >= 28:
        return (20, 40, 20) if (x * 3 + y) % 7 else (36, 64, 28)
    if y >= far:
        return (48, 40, 72) if y < 26 else (32, 28, 52)
    return sky[min(7, y * 8 // 20)]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


x0, y0, w, h = (int(v) for v in sys.argv[2:6]) if len(sys.argv) > 5 else (0, 0, W, H)
raw = b"".join(b"\0" + bytes(c for x in range(x0, x0 + w) for c in colour(x, y)) for y in range(y0, y0 + h))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
open(sys.argv[1], "wb").write(png)
