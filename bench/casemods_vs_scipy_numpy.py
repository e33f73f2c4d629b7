#!/usr/bin/python3
"""Times the dataset tools' kernels of bench_tools_casemods against their
peers in the same run and prints our time divided by theirs, each only after
the outputs were found equal:

- 3D median, kernel 5, 256^3 int16: scipy.ndimage.median_filter (one thread)
  against ours on one thread; equal away from the border (2 voxels), where
  scipy pads and we clip the window. vtkImageMedian3D against ours on 1 and 8
  threads, checked inside the benchmark program.
- Data flip of 512^3 int16 along x, y, z: np.copyto(out, np.flip(a, axis))
  against ours, one thread each, both into a volume made before (as fast as
  numpy got: slice assignment out[...] = a[::-1] ran at the same speed,
  np.take with out= at half of it; np.flip(a, axis).copy() pays for a
  fresh 256 MiB array in the timed part as well).
- Gaussian, kernel 5, XY slices of 512^3 int16: the smoothing tool's slice
  task against a plain cv::GaussianBlur loop on 8 threads, checked inside the
  benchmark program.

Usage (after a Release build of bench_tools_casemods):
    /usr/bin/python3 bench/casemods_vs_scipy_numpy.py [--bench build/release/bin/bench_tools_casemods]
"""

import argparse
import sys

import numpy as np
from scipy import ndimage

import benchlib


def make_volume(edge):
    # The benchmark program's formula: hashed noise in [-300, 300] over a ramp.
    z, y, x = np.meshgrid(np.arange(edge, dtype=np.uint32), np.arange(edge, dtype=np.uint32),
                          np.arange(edge, dtype=np.uint32), indexing="ij")
    i = (x + np.uint32(edge) * (y + np.uint32(edge) * z)).astype(np.uint32)
    i ^= i >> np.uint32(16)
    i *= np.uint32(0x7FEB352D)
    i ^= i >> np.uint32(15)
    i *= np.uint32(0x846CA68B)
    i ^= i >> np.uint32(16)
    ramp = ((x.astype(np.int64) + 2 * y + 3 * z) % 1000).astype(np.int32)
    return ((i % np.uint32(601)).astype(np.int32) - 300 + ramp).astype(np.int16)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench")
    args = parser.parse_args()
    program = benchlib.find_bench("bench_tools_casemods", args.bench)
    # "BM_Flip/0/min_time:1.000/real_time" is "BM_Flip/0".
    entries = {"/".join(p for p in b["name"].split("/") if ":" not in p and p != "real_time"): b
               for b in benchlib.run_benchmarks(program)}
    failed = False

    def ratio(name, label, ours, theirs, target):
        r = ours / theirs
        print(f"{label}: ours {ours * 1e3:.1f} ms, peer {theirs * 1e3:.1f} ms, ratio {r:.3f} (target <= {target})")
        benchlib.compare(name, r, target)

    def differs(name, target):
        nonlocal failed
        benchlib.compare(name, None, target, False)
        failed = True

    def entry(name):
        e = entries.get(name)
        if e is None or e.get("error_occurred"):
            print(f"{name}: {'missing' if e is None else e.get('error_message')}; no ratio")
            return None
        return e

    # 3D median against scipy, one thread each.
    small = make_volume(256)
    seconds, theirs = benchlib.timed(lambda: ndimage.median_filter(small, size=5, mode="nearest"), 1)
    ours = entry("BM_Median3D/1")
    if ours is not None:
        if benchlib.checksum_agrees(ours, np.ascontiguousarray(theirs[2:-2, 2:-2, 2:-2])):
            ratio("median/scipy", "median 5^3 of 256^3 int16 vs scipy.ndimage.median_filter (1 thread)",
                  ours["seconds"], seconds, 0.5)
        else:
            print("median: ours differs from scipy away from the border; no ratio")
            differs("median/scipy", 0.5)
    else:
        differs("median/scipy", 0.5)
    for threads in (1, 8):
        a, b = entry(f"BM_Median3D/{threads}"), entry(f"BM_Median3D_VtkImageMedian3D/{threads}")
        if a and b:
            ratio(f"median/vtkImageMedian3D/{threads}", f"median 5^3 of 256^3 int16 vs vtkImageMedian3D ({threads} threads)",
                  a["seconds"], b["seconds"], 0.5)
        else:
            differs(f"median/vtkImageMedian3D/{threads}", 0.5)
    del small, theirs

    big = make_volume(512)
    # Our flip writes into a volume made before; so does numpy's.
    flipped = np.empty_like(big)
    for axis, name, bound in ((0, "x", 0.5), (1, "y", 0.8), (2, "z", 0.85)):
        ours = entry(f"BM_Flip/{axis}")
        numpy_axis = 2 - axis  # arrays are [z, y, x]
        flipped.fill(0)
        seconds, _ = benchlib.timed(lambda: np.copyto(flipped, np.flip(big, numpy_axis)), 3)
        if ours is not None and benchlib.checksum_agrees(ours, flipped):
            ratio(f"flip/{name}", f"flip of 512^3 int16 along {name} vs np.copyto(out, np.flip(...)) (1 thread each)",
                  ours["seconds"], seconds, bound)
        else:
            if ours is not None:
                print(f"flip {name}: outputs differ; no ratio")
            differs(f"flip/{name}", bound)
    del flipped
    a, b = entry("BM_GaussianXY/8"), entry("BM_GaussianXY_OpenCvLoop/8")
    if a and b:
        ratio("gaussian_xy/8", "Gaussian 5 in XY of 512^3 int16 vs per-slice cv::GaussianBlur (8 threads)",
              a["seconds"], b["seconds"], 1.0)
    else:
        differs("gaussian_xy/8", 1.0)
    m = entry("BM_Memcpy512")
    if m:
        print(f"memcpy of 512^3 int16: {m['seconds'] * 1e3:.1f} ms")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
