#!/usr/bin/python3
"""Draws the top tool bar's button pictures and the presentation-mode hint
cards of the main window.

Run once after changing a drawing; the PNG files it writes are committed and
listed in mainwindow.qrc. The style sheets give each tool bar button its
picture by object name."""

import os
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
S = 4  # drawn at four times the size, then reduced: smooth edges
INK = (52, 52, 52, 255)
ACCENT = (32, 100, 176, 255)
LIGHT = (200, 214, 232, 255)


def font(size, bold=True):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    for folder in ("/usr/share/fonts/truetype/dejavu",):
        path = os.path.join(folder, name)
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    return ImageFont.load_default()


def canvas(w, h):
    img = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def save(img, name):
    w, h = img.size
    out = img.resize((w // S, h // S), Image.LANCZOS)
    os.makedirs(os.path.join(HERE, "images", "TopBar"), exist_ok=True)
    out.save(os.path.join(HERE, "images", "TopBar", name + ".png"))


def r(d, x0, y0, x1, y1, fill=None, outline=INK, width=1):
    d.rectangle([x0 * S, y0 * S, x1 * S - 1, y1 * S - 1], fill=fill, outline=outline, width=width * S)


def text(d, x, y, s, size=8, colour=INK):
    f = font(size * S)
    box = d.textbbox((0, 0), s, font=f)
    d.text((x * S - (box[2] - box[0]) / 2 - box[0], y * S - (box[3] - box[1]) / 2 - box[1]), s, font=f, fill=colour)


def side_panel(name, left):
    img, d = canvas(30, 12)
    r(d, 7, 0, 23, 12)
    if left:
        r(d, 7, 0, 12, 12, fill=ACCENT)
    else:
        r(d, 18, 0, 23, 12, fill=ACCENT)
    save(img, name)


def key(name, label):
    img, d = canvas(30, 12)
    d.rounded_rectangle([3 * S, 0, 27 * S - 1, 12 * S - 1], radius=2 * S, outline=INK, width=S)
    text(d, 15, 6, label, 7)
    save(img, name)


def mouse(name, part):
    img, d = canvas(30, 12)
    d.rounded_rectangle([10 * S, 0, 20 * S - 1, 12 * S - 1], radius=4 * S, outline=INK, width=S)
    d.line([10 * S, 5 * S, 20 * S, 5 * S], fill=INK, width=S)
    d.line([15 * S, 0, 15 * S, 5 * S], fill=INK, width=S)
    if part == "left":
        d.rectangle([11 * S, 1 * S, 15 * S - 1, 5 * S - 1], fill=ACCENT)
    elif part == "right":
        d.rectangle([15 * S + S, 1 * S, 19 * S - 1, 5 * S - 1], fill=ACCENT)
    else:
        d.rectangle([14 * S, 1 * S, 16 * S, 5 * S - 1], fill=ACCENT)
    save(img, name)


def layout(name, cells, highlight=None):
    img, d = canvas(30, 12)
    x0, y0, w, h = 8, 0, 14, 12
    for i, (cx, cy, cw, ch) in enumerate(cells):
        fill = ACCENT if highlight == i else LIGHT
        r(d, x0 + cx * w, y0 + cy * h, x0 + (cx + cw) * w, y0 + (cy + ch) * h, fill=fill)
    save(img, name)


def plane(name, label):
    img, d = canvas(30, 12)
    d.polygon([(6 * S, 11 * S), (12 * S, 1 * S), (24 * S, 1 * S), (18 * S, 11 * S)], outline=INK, fill=LIGHT, width=S)
    text(d, 15, 6, label, 6, ACCENT)
    save(img, name)


def draw_all():
    side_panel("showDataBarButton", True)
    side_panel("showToolBarButton", False)
    key("modifierCtrlButton", "Ctrl")
    key("modifierShiftButton", "Shift")
    mouse("mouseButtonLeftButton", "left")
    mouse("mouseButtonMiddleButton", "middle")
    mouse("mouseButtonRightButton", "right")
    # Navigation: an object (cube), a camera, a contrast disc.
    img, d = canvas(30, 12)
    r(d, 10, 3, 19, 12)
    d.polygon([(10 * S, 3 * S), (13 * S, 0), (22 * S, 0), (19 * S, 3 * S)], outline=INK, width=S)
    d.line([22 * S, 0, 22 * S, 9 * S, 19 * S, 12 * S - 1], fill=INK, width=S)
    save(img, "navigationWorldButton")
    img, d = canvas(30, 12)
    r(d, 8, 3, 19, 11, fill=LIGHT)
    d.polygon([(19 * S, 5 * S), (23 * S, 2 * S), (23 * S, 11 * S), (19 * S, 8 * S)], outline=INK, fill=ACCENT)
    save(img, "navigationEndoscopyButton")
    img, d = canvas(30, 12)
    d.ellipse([9 * S, 0, 21 * S - 1, 12 * S - 1], outline=INK, width=S)
    d.pieslice([9 * S, 0, 21 * S - 1, 12 * S - 1], 90, 270, fill=INK)
    save(img, "navigationWindowingButton")
    # Reset: a circular arrow; the camera one carries a small box, the snapshot one a frame.
    for name, mark in (("resetButton", None), ("resetCameraButton", "box"), ("restoreLastSnapshotButton", "frame")):
        img, d = canvas(30, 12)
        d.arc([9 * S, 1 * S, 20 * S, 11 * S], 40, 330, fill=INK, width=S + S // 2)
        d.polygon([(19 * S, 0), (21 * S, 5 * S), (16 * S, 4 * S)], fill=INK)
        if mark == "box":
            r(d, 13, 4, 17, 8, fill=ACCENT, outline=ACCENT)
        elif mark == "frame":
            r(d, 12, 4, 18, 8, outline=ACCENT)
        save(img, name)
    layout("viewFullScreenButton", [(0, 0, 1, 1)], 0)
    img, d = canvas(30, 12)
    r(d, 8, 0, 22, 12, fill=ACCENT)
    text(d, 15, 6, "3D", 7, (255, 255, 255, 255))
    save(img, "viewFullScreen3DButton")
    layout("viewSplitVerticalButton", [(0, 0, 0.5, 1), (0.5, 0, 0.5, 1)])
    layout("viewSplitHorizontalButton", [(0, 0, 1, 0.5), (0, 0.5, 1, 0.5)])
    layout("viewSplitQuadButton", [(0, 0, 0.5, 0.5), (0.5, 0, 0.5, 0.5), (0, 0.5, 0.5, 0.5), (0.5, 0.5, 0.5, 0.5)])
    small = [(2 / 3, 0, 1 / 3, 1 / 3), (2 / 3, 1 / 3, 1 / 3, 1 / 3), (2 / 3, 2 / 3, 1 / 3, 1 / 3)]
    layout("viewSplit2DLargeThreeSmall", [(0, 0, 2 / 3, 1)] + small)
    layout("viewSplit3DLargeThreeSmall", [(0, 0, 2 / 3, 1)] + small, 0)
    # Clipping box and snapshot are twice as wide.
    img, d = canvas(60, 12)
    r(d, 22, 3, 34, 12, outline=ACCENT)
    d.polygon([(22 * S, 3 * S), (26 * S, 0), (38 * S, 0), (34 * S, 3 * S)], outline=ACCENT, width=S)
    d.line([38 * S, 0, 38 * S, 9 * S, 34 * S, 12 * S - 1], fill=ACCENT, width=S)
    save(img, "clippingPlanesButton")
    img, d = canvas(60, 12)
    r(d, 22, 2, 38, 12, fill=LIGHT)
    r(d, 26, 0, 31, 2, fill=INK)
    d.ellipse([26 * S, 4 * S, 34 * S, 11 * S], outline=INK, width=S)
    text(d, 44, 6, "+", 9, ACCENT)
    save(img, "quickSnapshotButton")
    plane("viewAxialPlaneButton", "XY")
    plane("viewCoronalPlaneButton", "XZ")
    plane("viewSagittalPlaneButton", "YZ")
    plane("viewFreePlaneButton", "F1")
    plane("viewFreePlane2Button", "F2")


def hint(language, title, lines):
    w, h = 800, 570
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([10, 10, w - 11, h - 11], radius=28, fill=(255, 255, 255, 245), outline=(60, 60, 60, 255),
                        width=6)
    big, body, keyfont = font(44), font(26, False), font(64)
    box = d.textbbox((0, 0), title, font=big)
    d.text(((w - (box[2] - box[0])) / 2, 70), title, font=big, fill=INK)
    # The Esc key, drawn as a key cap.
    d.rounded_rectangle([w / 2 - 90, 180, w / 2 + 90, 330], radius=20, fill=(236, 240, 246, 255), outline=INK,
                        width=5)
    box = d.textbbox((0, 0), "Esc", font=keyfont)
    d.text(((w - (box[2] - box[0])) / 2 - box[0], 255 - (box[3] - box[1]) / 2 - box[1]), "Esc", font=keyfont,
           fill=ACCENT)
    y = 380
    for line in lines:
        box = d.textbbox((0, 0), line, font=body)
        d.text(((w - (box[2] - box[0])) / 2, y), line, font=body, fill=INK)
        y += 44
    os.makedirs(os.path.join(HERE, "images", "overlays"), exist_ok=True)
    img.save(os.path.join(HERE, "images", "overlays", "presentation_mode_%s_overlay.png" % language))


if __name__ == "__main__":
    draw_all()
    hint("eng", "Presentation Mode", ["Press Esc or F5 to close presentation mode.",
                                       "Any key or a click hides this note."])
    hint("ger", "Präsentationsmodus", ["Esc oder F5 beendet den Präsentationsmodus.",
                                        "Eine Taste oder ein Klick blendet diesen Hinweis aus."])
