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
        # Both sides: the best of ten single calls.
        runs = [b for b in entries if b.get("run_type", "iteration") == "iteration"]
        ours = min((b for b in runs if b["name"].startswith("BM_ThumbnailPng")), key=lambda b: b["seconds"])
        picture = Image.fromarray(pattern(), "RGBA")
        seconds, theirs = benchlib.timed(lambda: pil_save(picture), repeats=10)
        mine = np.asarray(Image.open(out).convert("RGBA"))
        peer = np.asarray(Image.open(io.BytesIO(theirs)).convert("RGBA"))
        if not (np.array_equal(mine, pattern()) and np.array_equal(peer, pattern())):
            sys.exit("thumbnail: decoded pictures differ")
        ratio = ours["seconds"] / seconds
        print(f"{'thumbnail 1600x1200 RGBA PNG vs PIL':45s} ours {ours['seconds'] * 1e3:8.1f} ms  "
              f"peer {seconds * 1e3:8.1f} ms  ratio {ratio:5.2f} (target <= 1.0)  "
              f"bytes {int(ours['bytes'])} vs {len(theirs)}")
        benchlib.compare("thumbnail_png/pil", ratio, 1.0)
        qt = min((b for b in runs if b["name"].startswith("BM_QtWriterPng")), key=lambda b: b["seconds"], default=None)
        if qt:
            print(f"{'(Qt writer, for reference)':45s} qt   {qt['seconds'] * 1e3:8.1f} ms  "
                  f"ratio {qt['seconds'] / seconds:5.2f}  bytes {int(qt['bytes'])}  (Qt's own writer, not ours: reported beside, no target)")
            benchlib.compare("qt_writer_png/pil", qt["seconds"] / seconds, None)


if __name__ == "__main__":
    main()
