#!/usr/bin/env python3
"""Draws quarvel.ico: the program's 32 x 32, 256-colour icon, two orbits
crossing on a dark rounded square, the same mark as the Linux window's.

Usage: make_icon.py OUTPUT.ico
"""
import math
import struct
import sys

SIZE = 32
SAMPLES = 4  # per pixel and axis, for smooth edges


def inside_rounded_square(x, y):
    left, top, right, bottom, radius = 0.5, 0.5, 31.5, 31.5, 6.0
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return left <= x <= right and top <= y <= bottom and (x - cx) ** 2 + (y - cy) ** 2 <= radius**2


def on_orbit(x, y, degrees, half_width=13.0, half_height=6.0, pen=1.1):
    """Whether (x, y) lies on the outline of an ellipse centred on the icon."""
    a = math.radians(-degrees)
    dx, dy = x - 16.0, y - 16.0
    u = dx * math.cos(a) - dy * math.sin(a)
    v = dx * math.sin(a) + dy * math.cos(a)
    # Distance to the outline, roughly: the ellipse scaled to a unit circle.
    r = math.hypot(u / half_width, v / half_height)
    scale = math.hypot(u / half_width**2, v / half_height**2) / max(r, 1e-9)
    return abs(r - 1.0) / max(scale, 1e-9) <= pen


def colour_at(x, y):
    """The colour of one sample point, or None outside the icon."""
    if math.hypot(x - 16.0, y - 16.0) <= 3.2:
        return (255, 255, 255)
    if on_orbit(x, y, 60):
        return (120, 200, 255)
    if on_orbit(x, y, 0):
        return (240, 200, 90)
    if inside_rounded_square(x, y):
        return (18, 28, 56)
    return None


def render():
    pixels = []
    for row in range(SIZE):
        line = []
        for column in range(SIZE):
            total = [0, 0, 0]
            covered = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at(column + (sx + 0.5) / SAMPLES, row + (sy + 0.5) / SAMPLES)
                    if c is not None:
                        covered += 1
                        for i in range(3):
                            total[i] += c[i]
            if covered * 2 < SAMPLES * SAMPLES:
                line.append(None)  # transparent
            else:
                line.append(tuple(round(t / covered) for t in total))
        pixels.append(line)
    return pixels


def palette_of(pixels):
    # Colours rounded to steps of 8 so that the mark fits into 256 entries.
    palette = []
    index = {}
    rows = []
    for line in pixels:
        out = []
        for c in line:
            if c is None:
                out.append(0)
                continue
            key = tuple(min(255, (v + 4) // 8 * 8) for v in c)
            if key not in index:
                index[key] = len(palette) + 1  # entry 0 is the transparent one
                palette.append(key)
            out.append(index[key])
        rows.append(out)
    if len(palette) > 255:
        raise SystemExit("more than 255 colours")
    return [(0, 0, 0)] + palette + [(0, 0, 0)] * (255 - len(palette)), rows


def ico(pixels):
    palette, rows = palette_of(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 8, 0, 0, 0, 0, 256, 0)
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    xor = b"".join(bytes(row) for row in reversed(rows))  # bottom row first
    mask_rows = []
    for line in reversed(pixels):
        bits = 0
        for column, c in enumerate(line):
            if c is None:
                bits |= 1 << (31 - column)
        mask_rows.append(struct.pack(">I", bits))
    image = header + colours + xor + b"".join(mask_rows)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack(
        "<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 6 + 16
    )
    return directory + image


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(ico(render()))
