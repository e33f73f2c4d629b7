#!/usr/bin/python3
"""Times the jobs of bench_datasetops_regions with scipy and numpy on the same
data, in the same run, and prints one ratio per job (ours / theirs; at most
1.0 means we are at least as fast).

Usage: bench/labels_boxcopy_vs_scipy.py [path/to/bench_datasetops_regions]
The default program is $VORL_BENCH_BUILD_DIR/bin/bench_datasetops_regions
(build/release when the variable is not set)."""

import os
import sys

import numpy as np
from scipy import ndimage

import benchlib

EDGE = 512
# The box of DatasetOpsRegionsBench.cpp: x 30..479, y 40..459, z 50..449.
BOX = (slice(50, 450), slice(40, 460), slice(30, 480))
# The box of label 22 (the ball in cell (1, 1, 1)).
BALL = (slice(143, 242), slice(143, 242), slice(143, 242))


def build_data():
    # The patterns of DatasetOpsRegionsBench.cpp, indexed [z, y, x] (x fastest).
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    inside = (x % 128 - 64) ** 2 + (y % 128 - 64) ** 2 + (z % 128 - 64) ** 2 < 50 * 50
    label = (1 + x // 128 + 4 * (y // 128) + 16 * (z // 128)).astype(np.uint16)
    labels = np.where(inside, label, np.uint16(0)).astype(np.uint16)
    image = (((7 * x + 13 * y + 29 * z) & 4095) - 1024).astype(np.int16)
    mask = np.ascontiguousarray((x + 2 * y + 3 * z) % 5 < 2)
    return labels, image, mask


def best_of(fn, repeats=5):
    return benchlib.best_of(fn, repeats) * 1000.0


def their_times(labels, image, mask):
    b16 = np.empty(image[BOX].shape, dtype=np.int16)
    bf = np.empty(image[BOX].shape, dtype=np.float32)
    bm = np.empty(mask[BOX].shape, dtype=bool)
    ball = np.empty(labels[BALL].shape, dtype=bool)
    assert len(ndimage.find_objects(labels)) == 64
    return {
        "BM_LabelBoundingBoxesUint16": ("scipy.ndimage.find_objects, uint16 labels",
                                        best_of(lambda: ndimage.find_objects(labels), 3)),
        "BM_ExtractLabelRegion": ("np.equal(labels[box], 22, out=mask)",
                                  best_of(lambda: np.equal(labels[BALL], 22, out=ball))),
        "BM_BoxCopyInt16": ("b[...] = a[z0:z1, y0:y1, x0:x1], int16",
                            best_of(lambda: b16.__setitem__(Ellipsis, image[BOX]))),
        "BM_BoxCopyInt16ToFloat": ("a[box].astype(float32)", best_of(lambda: image[BOX].astype(np.float32))),
        "BM_BoxCopyInt16ToFloat/prealloc": ("bf[...] = a[box] (float32, preallocated)",
                                            best_of(lambda: bf.__setitem__(Ellipsis, image[BOX]))),
        "BM_BoxCopyMask": ("b[...] = m[box], bool (1 byte a voxel)",
                           best_of(lambda: bm.__setitem__(Ellipsis, mask[BOX]))),
        "BM_BoxCopyMaskToUint8": ("m[box].astype(uint8)", best_of(lambda: mask[BOX].astype(np.uint8))),
    }


def our_times(program):
    return {b["name"]: b["seconds"] * 1e3 for b in benchlib.run_benchmarks(program)}


def main():
    build = os.environ.get("VORL_BENCH_BUILD_DIR", "build/release")
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(build, "bin", "bench_datasetops_regions")
    ours = our_times(program)
    theirs = their_times(*build_data())
    print("%-34s %9s %10s %7s  %s" % ("job", "ours ms", "theirs ms", "ratio", "their job"))
    for name, (what, t) in theirs.items():
        mine = ours[name.split("/")[0]]
        print("%-34s %9.2f %10.2f %7.3f  %s" % (name, mine, t, mine / t, what))
    if "BM_MemcpyBoxRows" in ours:
        print("%-34s %9.2f %10s %7s  %s" % ("(memcpy of the int16 box rows)", ours["BM_MemcpyBoxRows"], "", "", ""))


if __name__ == "__main__":
    main()
