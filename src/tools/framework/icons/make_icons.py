#!/usr/bin/env python3
"""Draws the placeholder tool icons (a framed square with a diagonal) in
both style folders, with their grey disabled variants."""
import struct
import sys
import zlib
from pathlib import Path


def png(path, size, rgb):
    w = h = size
    rows = []
    for y in range(h):
        row = bytearray([0])
        for x in range(w):
            edge = x < 3 or y < 3 or x >= w - 3 or y >= h - 3 or abs(x - y) < 2
            row += bytes(rgb) + bytes([255]) if edge else bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    Path(path).parent.mkdir(parents=True, exist_ok=True)
    Path(path).write_bytes(data)


if __name__ == "__main__":
    out = Path(sys.argv[1])
    for name, colour in [(n.split("=")[0], tuple(int(c) for c in n.split("=")[1].split(","))) for n in sys.argv[2:]]:
        for style, shade in ((1, 1.0), (2, 0.7)):
            c = tuple(int(v * shade) for v in colour)
            png(out / f"Style{style}/Tool-Icons/{name}.png", 32, c)
            g = sum(colour) // 3
            png(out / f"Style{style}/Tool-Icons/{name}_grau.png", 32, (g, g, g))
