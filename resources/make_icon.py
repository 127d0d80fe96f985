#!/usr/bin/python3
"""Makes Corvelle's application icon, corvelle_<size>.png in icons/, in the sizes desktops look for.

Drawn like the About pictures, with make_about_pictures.py's canvas and PNG writer (so it needs the same
Debian packages: python3 and python3-qrcode). Remake the icons with `/usr/bin/python3 make_icon.py` in
this folder; the output is deterministic. The Debian package installs them into the hicolor theme as
apps/corvelle.png, which the desktop entry names.

The picture: a blue rounded square, as the About badge is blue, holding three white bars that rise to the
right (stocks merged from several funds) and a gold line over their tops. Every size is drawn from the
same shapes, scaled, with 4 x 4 samples per pixel.
"""

import math
import os
import sys

import make_about_pictures as pictures

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

BLUE = (22, 94, 196, 255)
WHITE = (255, 255, 255, 255)
GOLD = (246, 184, 48, 255)

# The shapes on a unit square; x to the right, y downwards.
BARS = ((0.22, 0.56), (0.44, 0.44), (0.66, 0.32))  # left edge and top of each bar
BAR_WIDTH = 0.12
BAR_BOTTOM = 0.80
TREND = ((0.18, 0.46), (0.50, 0.31), (0.82, 0.17))
TREND_WIDTH = 0.055


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def icon(size):
    canvas = pictures.Canvas(size, size, (0, 0, 0, 0))
    margin = size * 0.06
    canvas.fill_rounded_rect(margin, margin, size - margin, size - margin, size * 0.18, BLUE)

    def bars(x, y):
        u, v = x / size, y / size
        return any(left <= u <= left + BAR_WIDTH and top <= v <= BAR_BOTTOM for left, top in BARS)

    def trend(x, y):
        u, v = x / size, y / size
        return any(segment_distance(u, v, *a, *b) <= TREND_WIDTH / 2 for a, b in zip(TREND, TREND[1:]))

    canvas.fill_shape(0, 0, size, size, bars, WHITE)
    canvas.fill_shape(0, 0, size, size, trend, GOLD)
    return pictures.png_bytes(size, size, pictures.filter_all(canvas.rgba_rows()))


def main():
    folder = os.path.join(HERE, "icons")
    os.makedirs(folder, exist_ok=True)
    for size in SIZES:
        data = icon(size)
        with open(os.path.join(folder, f"corvelle_{size}.png"), "wb") as f:
            f.write(data)
        print(f"icons/corvelle_{size}.png: {len(data)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
