#!/usr/bin/env python3
"""Writes the orientation marker's models and textures: a head (nose to
anterior, -y; top to superior, +z) and a unit cube whose faces carry the
patient directions R/L, A/P, I/S on a 3 x 3 texture atlas. Plain Python, no
packages; run it in this folder to remake the files."""
import math
import struct

SIZE = 256


def write_bmp(path, width, height, pixel):
    """24-bit BMP, rows bottom-up: pixel(x, y) with y = 0 the bottom row."""
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


# 5 x 7 glyphs, top row first.
GLYPHS = {
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
}

# Outward normal, up direction on the face, letter, cell colour.
FACES = [
    ((1, 0, 0), (0, 0, 1), "L", (200, 60, 60)),
    ((-1, 0, 0), (0, 0, 1), "R", (230, 120, 120)),
    ((0, 1, 0), (0, 0, 1), "P", (60, 170, 60)),
    ((0, -1, 0), (0, 0, 1), "A", (120, 210, 120)),
    ((0, 0, 1), (0, 1, 0), "S", (60, 90, 200)),
    ((0, 0, -1), (0, -1, 0), "I", (120, 150, 230)),
]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def cube():
    cell = SIZE // 3

    def pixel(x, y):
        cx, cy = x // cell, y // cell
        index = cy * 3 + cx
        if cx > 2 or cy > 1 or index >= 6:
            return (40, 40, 40)
        _, _, letter, colour = FACES[index]
        lx, ly = x - cx * cell, y - cy * cell
        # Letter 5 x 7 glyph cells of 9 pixels, centred.
        gx, gy = (lx - (cell - 45) // 2) // 9, 6 - (ly - (cell - 63) // 2) // 9
        if 0 <= gx < 5 and 0 <= gy < 7 and GLYPHS[letter][gy][gx] == "1":
            return (255, 255, 255)
        if lx < 3 or ly < 3 or lx >= cell - 3 or ly >= cell - 3:
            return (20, 20, 20)
        return colour

    write_bmp("cubevis-material.bmp", SIZE, SIZE, pixel)
    corners = [(x, y, z) for z in (0, 1) for y in (0, 1) for x in (0, 1)]
    lines = ["# Unit cube of the orientation marker; faces carry patient directions."]
    for c in corners:
        lines.append("v %d %d %d" % c)
    for j in range(4):
        for i in range(4):
            lines.append("vt %.6f %.6f" % (i / 3.0, j / 3.0))
    for n, _, _, _ in FACES:
        lines.append("vn %d %d %d" % n)
    for index, (n, up, _, _) in enumerate(FACES):
        right = cross(tuple(-v for v in n), up)
        centre = tuple(0.5 + 0.5 * v for v in n)
        cx, cy = index % 3, index // 3
        face = []
        for u, v in ((0, 0), (1, 0), (1, 1), (0, 1)):
            p = tuple(round(centre[k] + right[k] * (u - 0.5) + up[k] * (v - 0.5)) for k in range(3))
            vi = corners.index(p) + 1
            ti = (cy + v) * 4 + (cx + u) + 1
            face.append("%d/%d/%d" % (vi, ti, index + 1))
        lines.append("f " + " ".join(face))
    with open("cubevis.obj", "w") as f:
        f.write("\n".join(lines) + "\n")


def head_radius(theta, phi):
    """Distance from the centre for polar angle theta (0 top) and azimuth phi
    (3 pi / 2 the face, -y)."""
    x, y, z = math.sin(theta) * math.cos(phi), math.sin(theta) * math.sin(phi), math.cos(theta)
    r = 1.0 / math.sqrt((x / 0.78) ** 2 + (y / 0.95) ** 2 + (z / 1.1) ** 2)
    # Nose, chin and ears as smooth bumps.
    def bump(cx, cy, cz, width, height):
        d2 = (x - cx) ** 2 + (y - cy) ** 2 + (z - cz) ** 2
        return height * math.exp(-d2 / (width * width))
    r += bump(0, -0.97, -0.05, 0.13, 0.28)
    r += bump(0, -0.8, -0.6, 0.25, 0.1)
    r += bump(1, 0, 0, 0.14, 0.12) + bump(-1, 0, 0, 0.14, 0.12)
    return r


def head():
    nlon, nlat = 48, 32

    def pixel(x, y):
        u, v = x / SIZE, y / SIZE
        if v > 0.78 or (v > 0.45 and abs(u - 0.25) < 0.22):
            return (70, 45, 25)
        for eye in (0.72, 0.78):
            if (u - eye) ** 2 + ((v - 0.58) * 0.5) ** 2 < 0.012 ** 2:
                return (30, 30, 60)
        if abs(u - 0.75) < 0.035 and abs(v - 0.36) < 0.012:
            return (170, 60, 60)
        return (225, 180, 150)

    write_bmp("headvis-material.bmp", SIZE, SIZE, pixel)
    lines = ["# Head of the orientation marker: nose to -y, top to +z."]
    points, normals = [], []

    def position(theta, phi):
        r = head_radius(theta, phi)
        return (r * math.sin(theta) * math.cos(phi), r * math.sin(theta) * math.sin(phi), r * math.cos(theta))

    def normal(theta, phi):
        e = 1e-4
        a = position(theta + e, phi)
        b = position(theta - e, phi)
        c = position(theta, phi + e)
        d = position(theta, phi - e)
        t1 = tuple(a[k] - b[k] for k in range(3))
        t2 = tuple(c[k] - d[k] for k in range(3))
        n = cross(t1, t2)
        length = math.sqrt(sum(v * v for v in n)) or 1.0
        return tuple(v / length for v in n)

    points.append((0, 0, head_radius(0, 0)))
    normals.append((0, 0, 1))
    for j in range(1, nlat):
        theta = math.pi * j / nlat
        for i in range(nlon):
            phi = 2 * math.pi * i / nlon
            points.append(position(theta, phi))
            normals.append(normal(theta, phi))
    points.append((0, 0, -head_radius(math.pi, 0)))
    normals.append((0, 0, -1))
    for p in points:
        lines.append("v %.5f %.5f %.5f" % p)
    # Texture coordinates with a seam column: u = phi / 2 pi, v = 1 - theta / pi.
    for j in range(nlat + 1):
        for i in range(nlon + 1):
            lines.append("vt %.5f %.5f" % (i / nlon, 1 - j / nlat))
    for n in normals:
        lines.append("vn %.5f %.5f %.5f" % n)

    def vid(j, i):
        if j == 0:
            return 1
        if j == nlat:
            return len(points)
        return 2 + (j - 1) * nlon + (i % nlon)

    def tid(j, i):
        return j * (nlon + 1) + i + 1

    for j in range(nlat):
        for i in range(nlon):
            quad = [(j, i), (j + 1, i), (j + 1, i + 1), (j, i + 1)]
            if j == 0:
                quad = [(0, i), (1, i), (1, i + 1)]
            elif j == nlat - 1:
                quad = [(j, i), (nlat, i), (j, i + 1)]
            lines.append("f " + " ".join("%d/%d/%d" % (vid(a, b), tid(a, b), vid(a, b)) for a, b in quad))
    with open("headvis.obj", "w") as f:
        f.write("\n".join(lines) + "\n")


cube()
head()
