#!/usr/bin/python3
"""Draws the visibility pictures of the structure trees: level 0 hidden (a
shut eye), 1 partly shown (a half-filled eye), 2 shown (an open eye).

Run once after changing a drawing; the PNG files it writes are committed and
listed in trees.qrc."""

import os
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
S = 4
W, H = 16, 14
INK = (52, 52, 52, 255)
IRIS = (32, 100, 176, 255)


def eye(level):
    img = Image.new("RGBA", (W * S, H * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    box = (1 * S, 3 * S, 15 * S, 11 * S)
    if level == 0:
        d.arc(box, 20, 160, fill=INK, width=S + S // 2)
        for x in (4, 8, 12):
            d.line((x * S, 10 * S, x * S - S // 2, 12.5 * S), fill=INK, width=S)
    else:
        d.ellipse(box, outline=INK, width=S + S // 2)
        iris = (5 * S, 4 * S, 11 * S, 10 * S)
        if level == 2:
            d.ellipse(iris, fill=IRIS)
        else:
            d.pieslice(iris, 90, 270, fill=IRIS)
            d.ellipse(iris, outline=IRIS, width=S)
    return img.resize((W, H), Image.LANCZOS)


os.makedirs(os.path.join(HERE, "images"), exist_ok=True)
for level in range(3):
    eye(level).save(os.path.join(HERE, "images", "vis_lvl%d.png" % level))
