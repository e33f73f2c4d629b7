#!/usr/bin/python3
"""Times reading a 500-slice 512^2 PNG stack against PIL and numpy, in colour
and in grey.

Writes the stack with PIL into a folder in memory (/dev/shm where there is
one, so that both sides read from a warm cache), runs bench_io_image_stack
on it, and times in the same run PIL's decoding of every slice plus numpy's
truncated (r + g + b) // 3 into one uint8 array. The checksums of both
volumes must agree before the ratio prints. A grey stack follows, against
PIL's grey bytes taken as they are.

    bench/image_stack_vs_pil.py [build/release/bin/bench_io_image_stack]
"""

import os
import shutil
import sys
import tempfile

import numpy as np
from PIL import Image

import benchlib

EDGE = 512
SLICES = 500


def slice_rgb(k):
    y, x = np.mgrid[0:EDGE, 0:EDGE]
    return np.stack([(x + k) & 255, (y * 3) & 255, (x ^ y) & 255], axis=2).astype(np.uint8)


def slice_grey(k):
    y, x = np.mgrid[0:EDGE, 0:EDGE]
    return (((x + k) ^ (y * 3)) & 255).astype(np.uint8)


def pil_read_grey(folder):
    # PIL's best form for a grey picture: its bytes as they are, no conversion.
    out = np.empty((SLICES, EDGE, EDGE), np.uint8)
    for k in range(1, SLICES + 1):
        out[k - 1] = np.asarray(Image.open(os.path.join(folder, f"s{k:04d}.png")))
    return out


def pil_read(folder):
    out = np.empty((SLICES, EDGE, EDGE), np.uint8)
    for k in range(1, SLICES + 1):
        a = np.asarray(Image.open(os.path.join(folder, f"s{k:04d}.png")).convert("RGB"), dtype=np.uint16)
        out[k - 1] = (a.sum(axis=2, dtype=np.uint16) // 3).astype(np.uint8)
    return out


def compare_stack(program, base, picture, peer_read, title, name):
    """Writes the stack of picture(k) with PIL, reads it with ours and with
    peer_read, checks both volumes equal and prints the ratio."""
    folder = tempfile.mkdtemp(prefix="vorl-stack-", dir=base)
    try:
        for k in range(1, SLICES + 1):
            picture(k).save(os.path.join(folder, f"s{k:04d}.png"))
        entries = benchlib.run_benchmarks(program, [], dict(os.environ, VORL_BENCH_STACK_DIR=folder))
        ours = next(b for b in entries if b["name"].startswith("BM_ImageStackRead"))
        seconds, volume = benchlib.timed(lambda: peer_read(folder), repeats=3)
        if int(ours["checksum"]) != benchlib.weighted_checksum(volume):
            sys.exit(f"{title}: volumes differ")
        ratio = ours["seconds"] / seconds
        print(f"{title + ' vs PIL + numpy':45s} ours {ours['seconds'] * 1e3:8.1f} ms  "
              f"peer {seconds * 1e3:8.1f} ms  ratio {ratio:5.2f} (target <= 0.5)")
        benchlib.compare(name, ratio, 0.5)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    program = benchlib.find_bench("bench_io_image_stack", sys.argv[1] if len(sys.argv) > 1 else None)
    base = "/dev/shm" if os.path.isdir("/dev/shm") else None
    compare_stack(program, base, lambda k: Image.fromarray(slice_rgb(k)), pil_read, "PNG stack 500 x 512^2",
                  "png_stack/pil")
    # Grey pictures, as scanners and microscopes write them: read as they are
    # on both sides.
    compare_stack(program, base, lambda k: Image.fromarray(slice_grey(k), "L"), pil_read_grey,
                  "grey PNG stack 500 x 512^2", "grey_png_stack/pil")


if __name__ == "__main__":
    main()
