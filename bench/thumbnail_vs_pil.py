#!/usr/bin/env python3
"""Times a snapshot thumbnail (1600x1200 RGBA to PNG) against PIL's
Image.save at zlib level 6, the level libpng uses when Qt names none; both
files must decode to the same pixels before the ratio prints."""
import io
import os
import sys
import tempfile

import numpy as np
from PIL import Image

import benchlib


def pattern():
    y, x = np.mgrid[0:1200, 0:1600]
    return np.stack([x & 255, y & 255, (x ^ y) & 255, 255 - ((x + y) & 127)], axis=2).astype(np.uint8)


def pil_save(picture):
    out = io.BytesIO()
    picture.save(out, "PNG", compress_level=6)
    return out.getvalue()


def main():
    program = benchlib.find_bench("bench_snapshots_thumbnail", sys.argv[1] if len(sys.argv) > 1 else None)
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "ours.png")
        entries = benchlib.run_benchmarks(program, [], dict(os.environ, VORL_BENCH_THUMBNAIL_OUT=out))
        ours = next(b for b in entries if b["name"].startswith("BM_ThumbnailPng"))
        picture = Image.fromarray(pattern(), "RGBA")
        seconds, theirs = benchlib.timed(lambda: pil_save(picture), repeats=5)
        mine = np.asarray(Image.open(out).convert("RGBA"))
        peer = np.asarray(Image.open(io.BytesIO(theirs)).convert("RGBA"))
        if not (np.array_equal(mine, pattern()) and np.array_equal(peer, pattern())):
            sys.exit("thumbnail: decoded pictures differ")
        ratio = ours["seconds"] / seconds
        print(f"{'thumbnail 1600x1200 RGBA PNG vs PIL':45s} ours {ours['seconds'] * 1e3:8.1f} ms  "
              f"peer {seconds * 1e3:8.1f} ms  ratio {ratio:5.2f} (target <= 1.0)  "
              f"bytes {int(ours['bytes'])} vs {len(theirs)}")


if __name__ == "__main__":
    main()
