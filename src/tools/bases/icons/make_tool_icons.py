#!/usr/bin/env python3
"""Draws the tool icons: a rounded tile in the colour of the tool's group with
a mirrored 5x5 pattern taken from the identifier, so every tool gets a
picture of its own. Writes both style folders with their grey disabled
variants. Run once; the PNG files are kept in the source tree.

    make_tool_icons.py OUT_DIR identifier=group ...
"""
import hashlib
import struct
import sys
import zlib
from pathlib import Path

SIZE = 48
GROUP_COLOURS = {
    0: (52, 120, 196), 1: (200, 120, 40), 2: (150, 80, 180), 3: (40, 160, 90),
    4: (190, 60, 60), 5: (30, 150, 160), 6: (170, 150, 30),
}


def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def draw(identifier, tile, mark):
    digest = hashlib.sha1(identifier.encode()).digest()
    cells = [[False] * 5 for _ in range(5)]
    for y in range(5):
        for x in range(3):
            on = (digest[y * 3 + x] & 1) == 1
            cells[y][x] = cells[y][4 - x] = on
    cells[2][2] = True
    pixels = []
    radius = 8
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            dx = max(radius - x, x - (SIZE - 1 - radius), 0)
            dy = max(radius - y, y - (SIZE - 1 - radius), 0)
            if dx * dx + dy * dy > radius * radius:
                row += bytes((0, 0, 0, 0))
                continue
            cx, cy = (x - 4) // 8, (y - 4) // 8
            inside = 0 <= cx < 5 and 0 <= cy < 5 and 4 <= x < 44 and 4 <= y < 44
            colour = mark if inside and cells[cy][cx] else tile
            row += bytes(colour) + b"\xff"
        pixels.append(row)
    return pixels


def grey(c):
    g = (c[0] * 30 + c[1] * 59 + c[2] * 11) // 100
    return (g, g, g)


if __name__ == "__main__":
    out = Path(sys.argv[1])
    for arg in sys.argv[2:]:
        identifier, group = arg.split("=")
        base = GROUP_COLOURS[int(group)]
        for style, shade in ((1, 1.0), (2, 0.75)):
            tile = tuple(int(v * shade) for v in base)
            mark = (250, 250, 250) if style == 1 else (30, 30, 30)
            folder = out / f"Style{style}" / "Tool-Icons"
            write_png(folder / f"{identifier}.png", draw(identifier, tile, mark))
            write_png(folder / f"{identifier}_grau.png", draw(identifier, grey(tile), grey(mark)))
