#!/usr/bin/python3
"""Times the jobs of bench_datasetops_resample with scipy on the same data, in
the same run, and prints one ratio per job (ours / scipy; at most 1.0 means
we are at least as fast).

Usage: bench/resample_morphology_vs_scipy.py [path/to/bench_datasetops_resample]
The default program is $VORL_BENCH_BUILD_DIR/bin/bench_datasetops_resample
(build/release when the variable is not set)."""

import os
import sys

import numpy as np
from scipy import ndimage

import benchlib

EDGE = 512

# Our benchmark name -> the scipy job doing the same work.
JOBS = [
    ("BM_ResampleNearestInt16", "zoom order 0, int16 512^3 -> 256^3"),
    ("BM_ResampleTrilinearInt16", "zoom order 1, int16 512^3 -> 256^3"),
    ("BM_ResampleNearestMask", "zoom order 0, mask 512^3 -> 256^3"),
    ("BM_ApplyModalityLutInt16", "floor(v * 1 - 1024 + 0.5) as int16"),
    ("BM_DilateMask", "binary_dilation 3x3x3"),
    ("BM_ErodeMask", "binary_erosion 3x3x3"),
]


def build_data():
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    image = ((7 * x + 13 * y + 29 * z) & 4095).astype(np.int16)
    mask = ((x - 256) ** 2 + (y - 256) ** 2 + (z - 256) ** 2) < 200 * 200
    return image, mask


def best_of(fn, repeats=3):
    return benchlib.best_of(fn, repeats) * 1000.0


def modality_into(image):
    # Our side writes into an existing int16 target: numpy does too, in
    # float32 through one preallocated temporary.
    tmp, out = np.empty(image.shape, np.float32), np.empty(image.shape, np.int16)
    one, offset, half = np.float32(1.0), np.float32(-1024.0), np.float32(0.5)

    def job():
        np.multiply(image, one, out=tmp)
        np.add(tmp, offset, out=tmp)
        np.add(tmp, half, out=tmp)
        np.floor(tmp, out=tmp)
        out[...] = tmp
        return out
    return job


def scipy_times(image, mask):
    cube = np.ones((3, 3, 3), dtype=bool)
    mask8 = mask.view(np.uint8)  # scipy has no packed bits; one byte per voxel
    return {
        "BM_ResampleNearestInt16": best_of(lambda: ndimage.zoom(image, 0.5, order=0)),
        "BM_ResampleTrilinearInt16": best_of(lambda: ndimage.zoom(image, 0.5, order=1)),
        "BM_ResampleNearestMask": best_of(lambda: ndimage.zoom(mask8, 0.5, order=0)),
        "BM_ApplyModalityLutInt16": best_of(modality_into(image)),
        "BM_DilateMask": best_of(lambda: ndimage.binary_dilation(mask, structure=cube)),
        "BM_ErodeMask": best_of(lambda: ndimage.binary_erosion(mask, structure=cube, border_value=0)),
    }


def our_times(program):
    names = "|".join(name for name, _ in JOBS)
    entries = benchlib.run_benchmarks(program, ["--benchmark_filter=^(" + names + ")$", "--benchmark_min_time=1"])
    return {b["name"]: b["seconds"] * 1e3 for b in entries}


def main():
    build = os.environ.get("VORL_BENCH_BUILD_DIR", "build/release")
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(build, "bin", "bench_datasetops_resample")
    ours = our_times(program)
    image, mask = build_data()
    theirs = scipy_times(image, mask)
    print("%-28s %10s %10s %7s  %s" % ("job", "ours ms", "scipy ms", "ratio", "scipy job"))
    for name, what in JOBS:
        print("%-28s %10.1f %10.1f %7.3f  %s" % (name, ours[name], theirs[name], ours[name] / theirs[name], what))


if __name__ == "__main__":
    main()
