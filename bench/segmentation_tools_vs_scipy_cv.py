#!/usr/bin/python3
"""Runs bench_tools_segmentation and compares, in the same run and on the same
512^3 sphere mask, our 3D dilation and erosion with 5 repeats against
scipy.ndimage.maximum_filter / minimum_filter(size=11, mode='constant') on the
byte mask, and our XY smoothing pass (kernel 5) against the plain per-slice
cv::GaussianBlur and threshold loop the program times itself. Each pair's
outputs must agree (weighted checksums) before its ratio (ours / theirs) is
printed; targets: at most 0.25 for the morphology, at most 1.1 for the
smoothing.

Usage: bench/segmentation_tools_vs_scipy_cv.py [--bench PATH] [--repetitions N]"""

import argparse
import sys

import numpy as np
from scipy import ndimage

import benchlib

EDGE = 512


def sphere():
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    return (((x - 256) ** 2 + (y - 256) ** 2 + (z - 256) ** 2) < 200 * 200).astype(np.uint8)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench")
    parser.add_argument("--repetitions", type=int, default=3)
    args = parser.parse_args()
    bench = benchlib.find_bench("bench_tools_segmentation", args.bench)
    # The best repetition of each job, with its checksum.
    entries = {}
    for b in benchlib.run_benchmarks(bench, ["--benchmark_repetitions=%d" % args.repetitions]):
        if b.get("run_type", "iteration") != "iteration":
            continue
        job = b["name"].split("/")[0]
        if job not in entries or b["seconds"] < entries[job]["seconds"]:
            entries[job] = b
    mask = sphere()
    out = np.empty_like(mask)
    rows = []
    for job, fn, what in (
            ("BM_Dilate3D_5", ndimage.maximum_filter, "scipy maximum_filter size 11"),
            ("BM_Erode3D_5", ndimage.minimum_filter, "scipy minimum_filter size 11")):
        theirs = benchlib.best_of(lambda: fn(mask, size=11, mode="constant", cval=0, output=out),
                                  repeats=args.repetitions)
        same = benchlib.checksum_agrees(entries[job], out)
        rows.append((job, entries[job]["seconds"], theirs, same, what, 0.25))
    smooth, plain = entries["BM_SmoothXY5_Ours"], entries["BM_SmoothXY5_PlainOpenCV"]
    rows.append(("BM_SmoothXY5_Ours", smooth["seconds"], plain["seconds"],
                 smooth.get("checksum") == plain.get("checksum"), "plain cv::GaussianBlur loop, 1 thread", 1.1))
    ok = benchlib.print_rows("peer", rows)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
