#!/usr/bin/env python3
"""Draws the program's own small icons of the file dialogs into resources/.

Pure Python (zlib only): shapes are painted as thick strokes with 4x4
supersampling into 32x32 RGBA images and written as PNG files.
    scripts/draw_icons.py            (run from the source folder)
"""
import math
import os
import struct
import zlib

SIZE = 32
SUB = 4


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def paint(image, colour, inside):
    """Blends colour over every pixel by the share of its subsamples inside."""
    for y in range(SIZE):
        for x in range(SIZE):
            hits = 0
            for sy in range(SUB):
                for sx in range(SUB):
                    if inside(x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB):
                        hits += 1
            if not hits:
                continue
            a = colour[3] / 255 * hits / SUB ** 2
            old = image[y][x]
            out_a = a + old[3] / 255 * (1 - a)
            mix = [(colour[i] * a + old[i] * old[3] / 255 * (1 - a)) / out_a for i in range(3)]
            image[y][x] = [round(v) for v in mix] + [round(out_a * 255)]


def stroke(points, width):
    segments = list(zip(points, points[1:]))
    return lambda x, y: any(segment_distance(x, y, *a, *b) <= width / 2 for a, b in segments)


def rounded_square(margin, radius):
    lo, hi = margin, SIZE - margin

    def inside(x, y):
        cx = min(max(x, lo + radius), hi - radius)
        cy = min(max(y, lo + radius), hi - radius)
        return lo <= x <= hi and lo <= y <= hi and math.hypot(x - cx, y - cy) <= radius
    return inside


def write_png(path, image):
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in image)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def blank():
    return [[[0, 0, 0, 0] for _ in range(SIZE)] for _ in range(SIZE)]


def main():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
    # OK: a green tick with a dark rim.
    tick = [(6, 17), (13, 24), (26, 8)]
    image = blank()
    paint(image, (20, 90, 20, 255), stroke(tick, 7.0))
    paint(image, (60, 180, 60, 255), stroke(tick, 4.5))
    write_png(os.path.join(here, "sign_ok.png"), image)
    # Cancel: a red cross.
    image = blank()
    for line in ([(8, 8), (24, 24)], [(24, 8), (8, 24)]):
        paint(image, (120, 20, 20, 255), stroke(line, 7.0))
    for line in ([(8, 8), (24, 24)], [(24, 8), (8, 24)]):
        paint(image, (220, 50, 50, 255), stroke(line, 4.5))
    write_png(os.path.join(here, "cancel.png"), image)
    # Program label: a white W on a blue rounded square.
    image = blank()
    paint(image, (30, 70, 150, 255), rounded_square(1, 6))
    paint(image, (255, 255, 255, 255), stroke([(7, 9), (11, 23), (16, 13), (21, 23), (25, 9)], 3.0))
    write_png(os.path.join(here, "soft_label", "wavo_new_small.png"), image)


if __name__ == "__main__":
    main()
