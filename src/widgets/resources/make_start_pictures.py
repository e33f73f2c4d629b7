#!/usr/bin/python3
"""Draws the start page's task icons and the two splash pictures.

Run once after changing a drawing; the PNG files it writes are committed and
listed in startpage.qrc. Style1 suits the light style sheet, Style2 the dark
ones; "_grau" pictures are the disabled look. The splash pictures leave the
message area (x 238-544, y 83-243), the two lines below it and the banner
(150 pixels from x 390 on the wide picture, 120 from x 420 on the normal one)
plain, since the program draws its texts there."""

import os
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
S = 4
INK = {1: (52, 52, 52, 255), 2: (214, 214, 214, 255)}
ACCENT = {1: (173, 134, 51, 255), 2: (214, 172, 84, 255)}
PAPER = {1: (250, 250, 250, 255), 2: (70, 70, 70, 255)}


def grey(img):
    r, g, b, a = img.split()
    l = Image.merge("RGB", (r, g, b)).convert("L").point(lambda v: 96 + v * 0.4)
    a = a.point(lambda v: v * 0.6)
    return Image.merge("RGBA", (l, l, l, a))


def canvas():
    img = Image.new("RGBA", (38 * S, 32 * S), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def finish(img):
    return img.resize((38, 32), Image.LANCZOS)


def folder(d, v):
    ink, acc = INK[v], ACCENT[v]
    d.polygon([(3 * S, 8 * S), (13 * S, 8 * S), (16 * S, 11 * S), (35 * S, 11 * S), (35 * S, 29 * S),
               (3 * S, 29 * S)], fill=acc, outline=ink, width=S)


def sheet(d, v, x0, y0, x1, y1):
    d.rectangle([x0, y0, x1, y1], fill=PAPER[v], outline=INK[v], width=S)


def project(v):
    img, d = canvas()
    folder(d, v)
    # a small cube: a project holds a volume
    ink = INK[v]
    d.polygon([(14 * S, 16 * S), (20 * S, 13 * S), (26 * S, 16 * S), (20 * S, 19 * S)], fill=PAPER[v], outline=ink)
    d.polygon([(14 * S, 16 * S), (20 * S, 19 * S), (20 * S, 26 * S), (14 * S, 23 * S)], fill=PAPER[v], outline=ink)
    d.polygon([(26 * S, 16 * S), (20 * S, 19 * S), (20 * S, 26 * S), (26 * S, 23 * S)], fill=PAPER[v], outline=ink)
    return finish(img)


def dicom_folder(v):
    img, d = canvas()
    folder(d, v)
    for i in range(3):
        y = (15 + 4 * i) * S
        d.rectangle([10 * S, y, 28 * S, y + 2 * S], fill=PAPER[v])
    return finish(img)


def open_file(v):
    img, d = canvas()
    sheet(d, v, 9 * S, 2 * S, 29 * S, 30 * S)
    d.ellipse([13 * S, 9 * S, 25 * S, 21 * S], fill=ACCENT[v], outline=INK[v], width=S)
    return finish(img)


def disc(v):
    img, d = canvas()
    d.ellipse([5 * S, 2 * S, 33 * S, 30 * S], fill=PAPER[v], outline=INK[v], width=S)
    d.ellipse([10 * S, 7 * S, 28 * S, 25 * S], outline=ACCENT[v], width=2 * S)
    d.ellipse([16 * S, 13 * S, 22 * S, 19 * S], fill=(0, 0, 0, 0), outline=INK[v], width=S)
    return finish(img)


def dicom_import(v):
    img, d = canvas()
    sheet(d, v, 14 * S, 4 * S, 34 * S, 28 * S)
    ink, acc = INK[v], ACCENT[v]
    d.polygon([(2 * S, 13 * S), (14 * S, 13 * S), (14 * S, 8 * S), (24 * S, 16 * S), (14 * S, 24 * S),
               (14 * S, 19 * S), (2 * S, 19 * S)], fill=acc, outline=ink, width=S)
    return finish(img)


TASKS = {"projekt_oeffnen": project, "dicom_oeffnen": dicom_folder, "datensatz_oeffnen": open_file,
         "cd_importieren": disc, "dicom_importieren": dicom_import}


def splash(wide):
    w, h = 567, 310
    img = Image.new("RGBA", (w, h), (246, 244, 238, 255))
    d = ImageDraw.Draw(img)
    # left panel: stacked slices of a volume
    d.rectangle([0, 0, 222, h], fill=(58, 56, 50, 255))
    for i in range(7):
        x, y = 34 + 8 * i, 214 - 18 * i
        d.polygon([(x, y), (x + 80, y - 28), (x + 130, y), (x + 50, y + 28)],
                  fill=(90 + 14 * i, 80 + 10 * i, 60 + 6 * i, 255), outline=(200, 190, 160, 255))
    # a segmented structure outlined on the top slice
    d.ellipse([112, 88, 148, 108], outline=(246, 210, 120, 255), width=3)
    # banner: a light field under the title, an accent line beneath it
    x0, x1 = (390, 540) if wide else (420, 540)
    d.rectangle([x0 - 4, 58, x1, 82], fill=(236, 231, 218, 255))
    d.rectangle([x0 - 4, 82, x1, 84], fill=(173, 134, 51, 255))
    d.line([(238, 246), (544, 246)], fill=(214, 208, 192, 255), width=1)
    return img


def main():
    files = []
    for v in (1, 2):
        os.makedirs(os.path.join(HERE, f"images/Style{v}/MainWindow/StartCenter"), exist_ok=True)
        for name, draw in TASKS.items():
            pic = draw(v)
            for suffix, p in (("", pic), ("_grau", grey(pic))):
                rel = f"images/Style{v}/MainWindow/StartCenter/{name}{suffix}.png"
                p.save(os.path.join(HERE, rel), optimize=True)
                files.append(rel)
    for name, wide in (("splashscreen", False), ("splashscreenWideBanner", True)):
        rel = f"images/{name}.png"
        splash(wide).convert("RGB").save(os.path.join(HERE, rel), optimize=True)
        files.append(rel)
    with open(os.path.join(HERE, "startpage.qrc"), "w") as qrc:
        qrc.write("<RCC>\n  <qresource prefix=\"/\">\n")
        for rel in files:
            qrc.write(f"    <file>{rel}</file>\n")
        qrc.write("  </qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
