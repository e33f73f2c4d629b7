#!/usr/bin/python3
"""Draws the help-line and message-box pictures of the widget layer.

Run once after changing a drawing; the PNG files it writes are committed and
listed in widgets.qrc. Variant 1 suits the light style (dark strokes),
variant 2 the dark style (light strokes); "_grau" pictures are the disabled
look of the help line."""

import math
import os
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
S = 4  # drawn at four times the size, then reduced: smooth edges
H = 18

INK = {1: (52, 52, 52, 255), 2: (214, 214, 214, 255)}
ACCENT = {1: (32, 100, 176, 255), 2: (96, 170, 240, 255)}
FILL = {1: (250, 250, 250, 255), 2: (62, 62, 62, 255)}


def font(size):
    for path in ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                 "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"):
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    return ImageFont.load_default()


def canvas(width):
    img = Image.new("RGBA", (width * S, H * S), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def finish(img):
    w, h = img.size
    return img.resize((w // S, h // S), Image.LANCZOS)


def arrow(d, x0, y0, x1, y1, colour, width=S):
    """A line from (x0, y0) to (x1, y1) with a head at the end."""
    d.line([(x0, y0), (x1, y1)], fill=colour, width=width)
    a = math.atan2(y1 - y0, x1 - x0)
    L = 2.5 * S
    for da in (math.radians(150), math.radians(-150)):
        d.line([(x1, y1), (x1 + L * math.cos(a + da), y1 + L * math.sin(a + da))], fill=colour, width=width)


def mouse(variant, button=None, double=False, move=None, wheel=False):
    """button: 'L', 'R', 'M', 'LR' or None; move: None, 'any', 'LR', 'UD'."""
    extra = 10 if move else 0
    img, d = canvas(12 + extra)
    ink, acc, fill = INK[variant], ACCENT[variant], FILL[variant]
    x0, y0, x1, y1 = 1 * S, 1 * S, 11 * S, 17 * S
    d.rounded_rectangle([x0, y0, x1, y1], radius=5 * S, fill=fill, outline=ink, width=S)
    mid = (x0 + x1) // 2
    d.line([(x0, 7 * S), (x1, 7 * S)], fill=ink, width=S)
    d.line([(mid, y0), (mid, 7 * S)], fill=ink, width=S)
    if button in ("L", "LR"):
        d.rounded_rectangle([x0 + S, y0 + S, mid - S // 2, 7 * S - S // 2], radius=3 * S, fill=acc)
    if button in ("R", "LR"):
        d.rounded_rectangle([mid + S // 2, y0 + S, x1 - S, 7 * S - S // 2], radius=3 * S, fill=acc)
    if button == "M" or wheel:
        d.rounded_rectangle([mid - S, 2 * S, mid + S, 6 * S], radius=S, fill=acc if button == "M" or wheel else ink)
    if wheel:
        arrow(d, mid, 11 * S, mid, 9 * S, acc, S)
        arrow(d, mid, 12 * S, mid, 15 * S, acc, S)
    if double:
        d.text((4 * S, 8 * S), "2", font=font(8 * S), fill=acc)
    if move:
        cx, cy = 17 * S, 9 * S
        if move in ("any", "LR"):
            arrow(d, cx, cy, cx + 4 * S, cy, acc)
            arrow(d, cx, cy, cx - 4 * S, cy, acc)
        if move in ("any", "UD"):
            arrow(d, cx, cy, cx, cy - 5 * S, acc)
            arrow(d, cx, cy, cx, cy + 5 * S, acc)
    return finish(img)


def key(variant, text=None, direction=None):
    f = font(9 * S)
    width = 16 if text is None else max(16, int(f.getlength(text) / S) + 8)
    img, d = canvas(width)
    ink, acc, fill = INK[variant], ACCENT[variant], FILL[variant]
    d.rounded_rectangle([1 * S, 1 * S, (width - 1) * S, 17 * S], radius=3 * S, fill=fill, outline=ink, width=S)
    if text:
        tw = f.getlength(text)
        d.text(((width * S - tw) / 2, 3.5 * S), text, font=f, fill=ink)
    if direction:
        c = width * S // 2
        ends = {"left": (c + 4 * S, 9 * S, c - 4 * S, 9 * S), "right": (c - 4 * S, 9 * S, c + 4 * S, 9 * S),
                "up": (c, 13 * S, c, 5 * S), "down": (c, 5 * S, c, 13 * S)}[direction]
        arrow(d, *ends, acc)
    return finish(img)


def plus(variant):
    img, d = canvas(10)
    ink = INK[variant]
    d.line([(5 * S, 5 * S), (5 * S, 13 * S)], fill=ink, width=2 * S)
    d.line([(1 * S, 9 * S), (9 * S, 9 * S)], fill=ink, width=2 * S)
    return finish(img)


def box(variant, clipping):
    img, d = canvas(18)
    ink, acc = INK[variant], ACCENT[variant]
    front = [2 * S, 6 * S, 12 * S, 16 * S]
    back = [6 * S, 2 * S, 16 * S, 12 * S]
    d.rectangle(back, outline=ink, width=S)
    d.rectangle(front, outline=acc if clipping else ink, width=S)
    for (xa, ya), (xb, yb) in zip([(2, 6), (12, 6), (2, 16), (12, 16)], [(6, 2), (16, 2), (6, 12), (16, 12)]):
        d.line([(xa * S, ya * S), (xb * S, yb * S)], fill=ink, width=S)
    if clipping:
        d.line([(0, 11 * S), (18 * S, 7 * S)], fill=acc, width=S)
    return finish(img)


def grey(img):
    r, g, b, a = img.split()
    l = Image.merge("RGB", (r, g, b)).convert("L").point(lambda v: 96 + v * 0.4)
    a = a.point(lambda v: v * 0.6)
    return Image.merge("RGBA", (l, l, l, a))


HELP = {
    "Alt": lambda v: key(v, "Alt"), "Shift": lambda v: key(v, "Shift"), "Ctrl": lambda v: key(v, "Ctrl"),
    "Strg": lambda v: key(v, "Strg"), "Plus": plus,
    "MouseLeft": lambda v: mouse(v, "L"), "MouseLeftDouble": lambda v: mouse(v, "L", double=True),
    "MouseMoveLeft": lambda v: mouse(v, "L", move="any"), "MouseMoveLRLeft": lambda v: mouse(v, "L", move="LR"),
    "MouseMoveUDLeft": lambda v: mouse(v, "L", move="UD"),
    "MouseRight": lambda v: mouse(v, "R"), "MouseRightDouble": lambda v: mouse(v, "R", double=True),
    "MouseMoveRight": lambda v: mouse(v, "R", move="any"), "MouseMoveLRRight": lambda v: mouse(v, "R", move="LR"),
    "MouseMoveUDRight": lambda v: mouse(v, "R", move="UD"),
    "MouseMiddle": lambda v: mouse(v, "M"), "MouseMoveMiddle": lambda v: mouse(v, "M", move="any"),
    "MouseMoveLRMiddle": lambda v: mouse(v, "M", move="LR"), "MouseMoveUDMiddle": lambda v: mouse(v, "M", move="UD"),
    "MouseLeftRight": lambda v: mouse(v, "LR"), "MouseWheelTurn": lambda v: mouse(v, wheel=True),
    "KeyLeft": lambda v: key(v, direction="left"), "KeyRight": lambda v: key(v, direction="right"),
    "KeyDown": lambda v: key(v, direction="down"), "KeyUp": lambda v: key(v, direction="up"),
    "BoundingBox": lambda v: box(v, False), "ClippingBox": lambda v: box(v, True),
}


def message_icon(kind, variant, size=40):
    img = Image.new("RGBA", (size * S, size * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    colour = {"critical": (200, 48, 40, 255), "warning": (232, 168, 24, 255),
              "info": (40, 110, 200, 255), "question": (60, 140, 90, 255)}[kind]
    if variant == 2:
        colour = tuple(min(255, int(c * 1.1) + 10) for c in colour[:3]) + (255,)
    m = 2 * S
    e = size * S - m
    if kind == "warning":
        d.polygon([(size * S / 2, m), (e, e), (m, e)], fill=colour)
        sign, ty = "!", 10
    else:
        d.ellipse([m, m, e, e], fill=colour)
        sign, ty = {"critical": "\u00d7", "info": "i", "question": "?"}[kind], 5
    f = font(24 * S)
    tw = f.getlength(sign)
    d.text(((size * S - tw) / 2, ty * S), sign, font=f, fill=(255, 255, 255, 255))
    return img.resize((size, size), Image.LANCZOS)


def cross(variant):
    img, d = canvas(18)
    ink = INK[variant]
    d.line([(5 * S, 5 * S), (13 * S, 13 * S)], fill=ink, width=2 * S)
    d.line([(13 * S, 5 * S), (5 * S, 13 * S)], fill=ink, width=2 * S)
    return finish(img)


def main():
    out = os.path.join(HERE, "images")
    files = []
    os.makedirs(os.path.join(out, "Info-Icons"), exist_ok=True)
    for name, draw in HELP.items():
        for v in (1, 2):
            pic = draw(v)
            for suffix, p in (("", pic), ("_grau", grey(pic))):
                rel = f"images/Info-Icons/{name}{v}{suffix}.png"
                p.save(os.path.join(HERE, rel), optimize=True)
                files.append(rel)
    for v in (1, 2):
        os.makedirs(os.path.join(out, f"Style{v}"), exist_ok=True)
        for kind in ("critical", "info", "question", "warning"):
            rel = f"images/Style{v}/{kind}.png"
            message_icon(kind, v).save(os.path.join(HERE, rel), optimize=True)
            files.append(rel)
        rel = f"images/Style{v}/cancel_cross.png"
        cross(v).save(os.path.join(HERE, rel), optimize=True)
        files.append(rel)
    with open(os.path.join(HERE, "widgets.qrc"), "w") as qrc:
        qrc.write("<RCC>\n  <qresource prefix=\"/\">\n")
        for rel in files:
            qrc.write(f"    <file>{rel}</file>\n")
        qrc.write("  </qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
