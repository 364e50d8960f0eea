#!/usr/bin/env python3
"""Writes the seed corpus of the library fuzzer: small programs of library calls in the byte
encoding that library_fuzzer.cpp reads (an operation byte, then its arguments, little-endian).

    python3 fuzz/make_corpus.py fuzz/corpus
"""
import os
import struct
import sys


class Program:
    def __init__(self, render=False, mode=None, width=320):
        self.b = bytearray()
        setup = (1 if render else 0) | (2 if mode is None else 0)
        self.u8(setup)
        if mode is not None:
            self.u8(mode)
            self.i16(width)

    def u8(self, v): self.b += struct.pack("<B", v & 0xFF)
    def u16(self, v): self.b += struct.pack("<H", v & 0xFFFF)
    def i16(self, v): self.b += struct.pack("<h", v)
    def fill(self, *seed):  # fill_from_input: a count 1..16, then that many bytes
        self.u8(len(seed) - 1)
        for s in seed: self.u8(s)
    def op(self, n): self.u8(n)

    # display
    def set_mode(self, mode, width): self.op(0); self.i16(mode); self.i16(width)
    def text_mode(self): self.op(1)
    def clear(self): self.op(2)
    def select_plane(self, p): self.op(3); self.u16(p)
    def wait_retrace(self): self.op(4)
    def double_buffer(self, h): self.op(5); self.i16(h)
    def triple_buffer(self, h): self.op(6); self.i16(h)
    def flip(self, x=0, y=0): self.op(7); self.u16(x); self.u16(y)
    def start(self, x, y): self.op(8); self.u16(x); self.u16(y)
    def clip(self, l, t, r, b): self.op(9); [self.i16(v) for v in (l, t, r, b)]
    def split(self, row): self.op(10); self.i16(row)
    def hide(self): self.op(11)
    def show(self): self.op(12)
    def adjust(self, row): self.op(13); self.i16(row)
    # retrace timer
    def install(self, n): self.op(14); self.u8(n + 3)
    def remove(self): self.op(15)
    def no_user(self): self.op(16); self.u8(1)
    def user(self, count, first, period, *seed):
        self.op(16); self.u8(0); self.u16(count); self.fill(*seed); self.u16(first); self.u8(period - 2)
    def run(self, units_2us): self.op(17); self.u16(units_2us)
    # fills and copies
    def corner(self, a, b):  # far_corner: an offset from the first corner when it is in reach
        if -8 <= b - a <= 1100: self.u8(1); self.u16(b - a + 8)
        else: self.u8(0); self.i16(b)
    def _rect(self, n, x0, y0, x1, y1, page):
        self.op(n); self.i16(x0); self.i16(y0); self.corner(x0, x1); self.corner(y0, y1); self.u16(page)
    def fill_rect(self, x0, y0, x1, y1, page, c): self._rect(18, x0, y0, x1, y1, page); self.u16(c)
    def fill_clipped(self, x0, y0, x1, y1, page, c): self._rect(19, x0, y0, x1, y1, page); self.u16(c)
    def pattern(self, x0, y0, x1, y1, page, *seed): self._rect(20, x0, y0, x1, y1, page); self.fill(*seed)
    def pattern_clipped(self, x0, y0, x1, y1, page, *seed): self._rect(21, x0, y0, x1, y1, page); self.fill(*seed)
    def copy(self, x0, y0, x1, y1, dx, dy, sp, dp, sw, dw):
        self._rect(22, x0, y0, x1, y1, sp); self.i16(dx); self.i16(dy); self.u16(dp); self.u16(sw); self.u16(dw)
    def shift(self, x0, y0, cols_px, lines, dx, dy, page):
        self._rect(23, x0, y0, 0, 0, page); self.i16(dx); self.i16(dy); self.u16(cols_px + 3); self.u16(lines)
    # bitmaps
    def make_bitmap(self, k, w, h, holes, *seed):
        self.op(24); self.u8(k); self.u8(w - 1); self.u8(h - 1); self.fill(*seed); self.u8(1 if holes else 0)
    def get_bitmap(self, k, x, y, w, h, page): self.op(25); self.u8(k); [self.u16(v) for v in (x, y, w, h, page)]
    def put_bitmap(self, k, x, y, page, variant, mirror=0):
        self.op(26); self.u8(k); [self.u16(v) for v in (x, y, page, mirror)]; self.u8(variant)
    def put_clipped(self, k, x, y, page, variant):
        self.op(27); self.u8(k); self.i16(x); self.i16(y); self.u16(page); self.u8(variant)
    def circle(self, x, y, d, colour, page, filled):
        self.op(28); self.u16(d); self.u16(x); self.u16(y); self.u16(colour); self.u16(page); self.u8(1 if filled else 0)
    # palettes
    def put_raw(self, count, first, *seed): self.op(29); self.u16(count); self.u16(first); self.fill(*seed)
    def put_struct(self, count, first, at=None, *seed):
        self.op(30); self.u8(count); self.fill(*(seed or (7,))); self.u8(first); self.u16(at or 0); self.u8(1 if at is None else 0)
    def get_raw(self, count, first): self.op(31); self.u16(count); self.u16(first); self.u8(1)
    def get_struct(self, count, first): self.op(31); self.u16(count); self.u16(first); self.u8(0)
    # pixels, lines, linear images, fades, image files
    def _line(self, n, x0, y0, x1, y1, page, c):
        self.op(n); self.i16(x0); self.i16(y0)
        for a, b in ((x0, x1), (y0, y1)):
            if -8 <= b - a <= 700: self.u8(1); self.u16(b - a + 8)
            else: self.u8(0); self.i16(b)
        self.u16(page); self.u16(c)
    def put_pixel(self, x, y, page, c): self._line(40, x, y, x, y, page, c); self.u8(0)
    def get_pixel(self, x, y, page): self._line(40, x, y, x, y, page, 0); self.u8(1)
    def line(self, x0, y0, x1, y1, page, c, variant=3): self._line(41, x0, y0, x1, y1, page, c); self.u8(variant)
    def linear(self, w, h, x, y, page, variant, *seed, phase=0, slot=0):
        self.op(42); self.u16(w); self.u16(h); self.fill(*seed); self.i16(x); self.i16(y); self.u16(page); self.u8(variant)
        if variant == 2: self.u16(phase); self.u8(slot)
    def fade(self, kind, count, first, retraces, *seed, to_black=False, step=0, steps=0):
        self.op(43); self.u8(1); self.u16(count); self.u16(first); self.u8(retraces); self.u8(kind); self.fill(*seed); self.fill(*seed)
        if kind == 4: self.u8(1 if to_black else 0); self.u16(step); self.u16(steps)
    def image_file(self, kind, data, x, y, page, width, height, header=(), palette=True):
        self.op(43); self.u8(0); self.u8(kind)
        for b in header: self.u8(b)
        self.u16(len(data))
        for b in data: self.u8(b)
        if kind == 2: self.u8(1 if palette else 0)
        self.u16(x + 4); self.u16(y + 4); self.u16(page); self.u16(width); self.u16(height)
    def set_color(self, i, r, g, b): self.op(32); [self.u16(v) for v in (i, r, g, b)]
    def rotate_raw(self, direction, count, *seed): self.op(33); self.u16(direction); self.u8(1); self.u16(count - 1); self.fill(*seed)
    def rotate_struct(self, direction, count, first, *seed):
        self.op(33); self.u16(direction); self.u8(0); self.u8(count - 1); self.fill(*seed); self.u8(first)
    def contrast_copy(self, contrast, count, first, *seed):
        self.op(34); self.u16(contrast); self.u8(1); self.u8(count - 1); self.fill(*seed); self.u8(first)
    def contrast_put(self, contrast, count, first, *seed):
        self.op(34); self.u16(contrast); self.u8(0); self.u8(count); self.fill(*seed); self.u8(first)
    # text
    def text_init(self): self.op(35)
    def set_font(self, n): self.op(36); self.u16(n)
    def user_font(self, first, width, height, *seed):
        self.op(37); self.u8(first); self.u8(0); self.u8(width); self.u8(height - 1); self.fill(*seed)
    def put_char(self, ch, x, y, page, colour): self.op(38); [self.u16(v) for v in (ch, x, y, page, colour)]
    def printf(self, text, x, y, page, colour, bg=None, cls=0, convs=(), args=()):
        """text: literal bytes; convs: list of (flags index list, width or None, precision or None,
        h, conversion index) placed after the literal text."""
        self.op(39); self.u8(1 if bg is not None else 0); self.u8(cls)
        self.u8(len(text) + len(convs))
        for c in text.encode("latin-1"):
            self.u8(1); self.u8(c)
        for flags, width, precision, h, conv in convs:
            self.u8(0)
            if cls != 1: self.u8(conv)  # cls 0 "dic", 2 "feEgGa", 3 "uxXo"
            self.u8(len(flags))
            for f in flags: self.u8(f)
            if width is None: self.u8(0)
            else: self.u8(1); self.u8(width)
            is_c = cls == 0 and conv == 2
            if not is_c:
                if precision is None: self.u8(0)
                else: self.u8(1); self.u8(precision)
            if cls in (0, 3) and not is_c: self.u8(1 if h else 0)
        for v in (x, y, page, colour, bg or 0): self.u16(v)
        if cls != 1:  # six numbers, always
            for a in (list(args) + [0] * 6)[:6]:
                if cls in (0, 3): self.u8(0)
                if cls == 3: self.u16(a)
                else: self.i16(a)
        else:  # three strings of the given lengths, their bytes from a seed of up to 16
            for s in (list(args) + ["", "", ""])[:3]:
                self.u8(len(s))
                self.fill(*(s[:16] or " ").encode("latin-1"))


def seeds():
    out = {}

    # The demo's frame: triple buffering, the timer with a cycling band, the ball and captions.
    p = Program(render=False, mode=0, width=320)
    p.triple_buffer(200); p.text_init(); p.install(1); p.user(16, 16, 4, 16, 17, 18, 19)
    for r in range(16, 0, -4): p.circle(16 - r, 16 - r, 2 * r, 32 - r, 0, True)
    p.get_bitmap(0, 0, 0, 8, 32, 0); p.fill_rect(0, 0, 32, 32, 0, 0)
    for i in range(4):
        p.fill_rect(100, 100, 132, 132, 16000 * ((i + 1) % 3), 0)
        p.put_clipped(0, 50 + i - 52 * (i == 3), 50 + 2 * i, 16000 * ((i + 1) % 3), 5)
        p.printf("Tripple Buffering and interrupt driven", 0, 0, 16000 * ((i + 1) % 3), 20)
        p.flip()
    p.remove()
    out["demo_frames"] = p

    # Every mode with odd logical widths, buffering, flips and pans.
    p = Program(mode=None)
    for mode, width in [(1, 100), (4, 376), (5, 644), (11, 376), (12, 256), (13, 2040), (3, -5), (14, 320), (-1, 320), (9, 360)]:
        p.set_mode(mode, width); p.double_buffer(300); p.flip(5, 10); p.start(7, 3); p.triple_buffer(100)
    p.set_mode(6, 320); p.triple_buffer(300); p.flip(3, 1); p.flip(); p.flip(0xFFFF, 0xFFFF)
    out["modes_and_buffers"] = p

    # The split screen in a scan-doubled and a single-scanned mode, with and without the timer.
    p = Program(mode=0)
    p.split(150); p.hide(); p.show(); p.adjust(120); p.adjust(180); p.triple_buffer(200)
    p.install(1); p.flip(1, 0); p.flip(2, 0); p.split(10); p.remove()
    p.set_mode(5, 320); p.split(300); p.hide(); p.set_mode(0, 320); p.split(-5); p.split(0); p.set_mode(2, 360); p.split(1000)
    out["split_screen"] = p

    # Fills on the edges of columns, clipping, patterns, and a refused mode before drawing.
    p = Program(render=False, mode=0)
    for r in [(0, 0, 32, 32), (1, 2, 3, 4), (3, 0, 5, 2), (4, 0, 8, 1), (7, 7, 7, 9), (9, 3, 5, 8), (-40, -3, 400, 300),
              (-32768, -32768, 32767, 32767)]:
        p.fill_rect(*r, 0, 9)
    p.clip(1, 10, 5, 20)
    for r in [(0, 0, 32, 32), (21, 10, 25, 11), (20, 10, 25, 11), (0, 0, 4, 10)]:
        p.fill_clipped(*r, 0, 12); p.pattern_clipped(*r, 0, 1, 2, 3, 4, 5)
    p.pattern(2, 3, 14, 13, 0, 9, 8, 7); p.pattern(5, 5, 5, 5, 0, 1); p.clip(-100, -100, 30000, 30000)
    p.fill_clipped(-5, -5, 5000, 5000, 0xFFF0, 3)
    p.set_mode(20, 320); p.fill_rect(0, 0, 320, 200, 0, 5); p.fill_clipped(0, 0, 10, 10, 0, 5)
    out["fills"] = p

    # Copies between layouts of different widths, and shifts in all four directions.
    p = Program(mode=0)
    p.fill_rect(0, 0, 64, 64, 0, 7); p.pattern(10, 10, 50, 50, 0, 1, 2, 3, 4, 5, 6, 7, 8)
    p.copy(1, 0, 7, 1, 9, 0, 0, 16000, 320, 640); p.copy(0, 0, 64, 64, 8, 8, 0, 0, 320, 320)
    p.copy(5, 5, 3, 3, 0, 0, 0, 0, 320, 320); p.copy(-9, -9, 700, 700, -3, 100, 0xFF00, 0x00FF, 0xFFFF, 4)
    p.shift(0, 0, 28, 40, 4, 1, 0); p.shift(4, 1, 29, 40, 0, 0, 0); p.shift(31, 31, 32, 20, 30, 33, 0)
    p.shift(-8, -8, 1000, 1199, 16, 16, 0xFFFF)
    out["copy_and_shift"] = p

    # Bitmaps: capture, opaque, transparent and mirrored puts, clipped at every edge.
    p = Program(render=False, mode=0)
    p.fill_rect(0, 0, 320, 200, 0, 1); p.pattern(0, 0, 64, 64, 0, 3, 1, 4, 1, 5, 9, 2, 6)
    p.get_bitmap(0, 5, 3, 3, 2, 0); p.get_bitmap(1, 0, 0, 0x108, 0x220, 0); p.make_bitmap(2, 3, 17, True, 1, 0, 2)
    p.make_bitmap(3, 255, 255, False, 77, 78)
    for x in [12, 13, 14, 15, 317, 0xFFFF]:
        for v in range(4): p.put_bitmap(2, x, 7, 0, v, 1 if v >= 2 else 0)
    for x, y in [(-5, 10), (-32, 10), (-31, 10), (300, 10), (301, 10), (320, 10), (0, 190), (0, 168), (0, -5), (0, -32),
                 (316, 10), (317, 10), (-32768, 32767)]:
        for v in range(6): p.put_clipped(1, x, y, 0, v)
    p.clip(0, 10, 79, 20); p.put_clipped(1, 0, 5, 0, 5); p.put_clipped(3, -100, -100, 0, 2)
    out["bitmaps"] = p

    # Circles of every small diameter, and large ones off the page.
    p = Program(render=False, mode=13, width=256)
    for d in [0, 1, 2, 3, 4, 5, 7, 32]:
        p.circle(10 + 3 * d, 10, d, d + 1, 0, False); p.circle(10 + 3 * d, 60, d, d + 1, 0, True)
    p.circle(65024, 0xFFF0, 511, 3, 0xFFFF, True); p.circle(100, 100, 300, 4, 0, False)
    out["circles"] = p

    # Palettes: direct loads that wrap, groups of 61, reads, structures, rotation, contrast, then
    # the same loads posted to the retrace timer, also from its user routine.
    p = Program(mode=0)
    p.put_raw(256, 0, 1, 2, 3); p.put_raw(10, 250, 63, 0); p.put_raw(1024, 7, 5); p.put_raw(0, 0, 1)
    p.get_raw(300, 200); p.get_struct(256, 3); p.get_struct(0, 9)
    p.put_struct(16, 32, None, 1, 2); p.put_struct(3, 0, 32, 9); p.set_color(0x1FF, 0x140, 63, 64)
    p.rotate_raw(1, 3, 10, 20, 30); p.rotate_raw(0, 1, 4); p.rotate_struct(0, 255, 1, 6, 7)
    p.contrast_copy(127, 16, 0, 40); p.contrast_copy(100, 255, 0, 63, 1); p.contrast_copy(192, 3, 0, 50)
    p.contrast_put(64, 0, 0, 1); p.contrast_put(120, 100, 200, 30, 31)
    p.install(1); p.put_raw(256, 0, 9); p.put_raw(16, 16, 3); p.put_struct(255, 1, 40, 5); p.user(256, 0, 2, 1, 2)
    p.run(20000); p.put_raw(16, 16, 8); p.put_raw(200, 100, 4); p.no_user(); p.remove()
    out["palettes"] = p

    # Fonts: both ROM fonts, fixed and proportional user fonts, formatted text at its limits.
    p = Program(render=False, mode=0)
    p.set_font(1); p.put_char(65, 0, 0, 0, 15); p.text_init()
    for ch in [0, 10, 0x81, 255]: p.put_char(ch, 3 * ch, 20, 0, 15)
    p.set_font(1); p.put_char(66, 3, 30, 0, 14); p.set_font(7); p.put_char(66, 5, 30, 0, 14)
    p.user_font(0x20, 0, 3, 0x81, 0xFF, 4); p.set_font(2); p.put_char(0x22, 0, 50, 0, 13); p.put_char(0x10, 0, 50, 0, 13)
    p.user_font(0xF0, 6, 255, 0xC3, 0x3C); p.set_font(2); p.put_char(1, 0, 60, 0, 12)
    p.set_font(0)
    p.printf("Vsync handler demo program", 0, 9, 0, 20)
    p.printf("tab\tline\nend", 0, 100, 0, 21, bg=3)
    p.printf("", 0, 110, 0, 22, cls=0, convs=[([0], 120, None, False, 0), ([1, 3], 7, 5, True, 1), ([], None, None, False, 2)],
             args=[-32768, 4095, 65, 1, 2, 3])
    p.printf("u", 0, 115, 0, 22, cls=3, convs=[([2], 9, 3, False, 1), ([0], None, 30, True, 3), ([], 99, None, False, 0)],
             args=[0xFFFF, 7, 12345, 0, 0, 0])
    p.printf("s=", 0, 120, 0, 23, bg=4, cls=1, convs=[([0], 40, 3, False, 0), ([], None, None, False, 0)],
             args=["abc", "x" * 150, ""])
    p.printf("f", 0, 130, 0, 24, cls=2, convs=[([1], 10, 120, False, 0), ([3], None, None, False, 5)],
             args=[-7, 31999, 3, 0, 0, 0])
    out["text"] = p

    # Calls before any mode set and after a refused one: nothing to lay out, nothing to divide by.
    p = Program(mode=None)
    p.split(100); p.hide(); p.double_buffer(10); p.flip(1, 1); p.fill_rect(0, 0, 10, 10, 0, 1)
    p.text_init(); p.printf("before a mode", 0, 0, 0, 1); p.install(1); p.flip(); p.remove()
    p.set_mode(0, 320); p.set_mode(99, 320); p.split(50); p.triple_buffer(200); p.put_clipped(0, 0, 0, 0, 0)
    p.circle(0, 0, 5, 1, 0, True); p.get_bitmap(0, 0, 0, 2, 2, 0); p.put_clipped(0, 0, 0, 0, 2); p.text_mode()
    out["no_mode"] = p

    # The timer with other flip rates, and flips while a flip and palette blocks are pending.
    p = Program(mode=0)
    p.triple_buffer(200); p.install(-3); p.flip(); p.flip(); p.install(4); p.flip(); p.flip(); p.flip()
    p.user(16, 16, 3, 1); p.put_raw(16, 40, 2); p.put_raw(16, 60, 2); p.run(30000); p.install(0); p.flip()
    p.set_mode(4, 376); p.flip(); p.wait_retrace(); p.remove(); p.remove(); p.flip(); p.select_plane(5); p.clear()
    out["timer"] = p

    # Lines of every slope, clipped against rectangles past the screen; pixels; linear images
    # put and converted; fades with and without the timer; image files good and bad.
    p = Program(render=False, mode=0)
    for x1, y1 in [(319, 0), (0, 199), (319, 199), (100, 30), (30, 100), (7, 199), (160, 100)]:
        p.line(0, 0, x1, y1, 0, 9); p.line(x1, y1, 3, 5, 16000, 10)
    p.clip(-5, -5, 500, 3000); p.line(-32768, -32768, 32767, 32767, 0, 11); p.line(-30000, 100, 30000, 101, 0, 12, 1)
    p.line(100, -30000, 101, 30000, 0, 13, 2); p.clip(10, 20, 30, 120); p.line(0, 0, 400, 300, 0, 14); p.line(5, 5, 6, 6, 0, 1, 0)
    p.put_pixel(-1, -1, 0, 3); p.get_pixel(-1, 0, 0xFFFF); p.triple_buffer(200); p.line(0, 150, 319, 250, 16000, 5)
    p.linear(13, 9, 30, 25, 0, 0, 1, 0, 2); p.linear(13, 9, 37, 115, 0, 1, 0, 5); p.linear(600, 300, -300, -100, 0, 0, 7)
    p.linear(1021, 2, 0, 0, 0, 2, 3, phase=1); p.linear(12, 10, 0, 0, 0, 2, 4, 0, phase=3, slot=1); p.put_clipped(1, 17, 30, 0, 5)
    p.fade(0, 256, 0, 6, 1, 2, 3); p.fade(3, 300, 250, 2, 60, 61); p.fade(4, 20, 0, 0, 5, step=3, steps=7)
    p.install(1); p.fade(2, 16, 16, 4, 7); p.fade(1, 256, 0, 1, 9); p.user(16, 16, 2, 1); p.fade(0, 32, 100, 3, 8); p.remove()
    pcx_header = (24, 10, 0, 0)
    run = [0xC0 | 25, 7] + [3] * 230
    p.image_file(2, run, 0, 0, 0, 320, 200, header=pcx_header)
    p.image_file(2, [5] * 275, 3, 7, 0, 320, 200, header=pcx_header)
    p.image_file(2, [5] * 250, 3, 7, 0, 320, 200, header=pcx_header, palette=False)
    p.image_file(1, [1, 2, 3] * 300, 1, 1, 48000, 64, 100, header=(9, 0, 6, 0, 0, 0, 2, 0, 0, 0))
    p.image_file(1, [1] * 20, 1, 1, 0, 320, 200, header=(40, 0, 40, 0, 250, 0, 9, 0, 0, 0))
    p.image_file(0, b"GIF89a", 0, 0, 0, 320, 200)
    out["lines_images_fades"] = p

    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
    os.makedirs(folder, exist_ok=True)
    for name, program in seeds().items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes(program.b))


if __name__ == "__main__":
    main()
