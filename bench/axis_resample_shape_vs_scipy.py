#!/usr/bin/python3
"""Times the jobs of bench_datasetops_filters with numpy and scipy on the same
data, in the same run, and prints one ratio per job (ours / theirs; at most
1.0 means we are at least as fast).

Single-axis resampling: 512^3 int16 to 1024 layers along z (and along x).
The peers are numpy's linear interpolation between the two nearest old layers
(one vectorised step per new layer) and scipy.ndimage.zoom with order 1 on
the same voxel-centre grid (grid_mode=True, edges repeated).

Shape interpolation: two drawn slices 20 apart in a 512^3 mask. The peer
takes scipy.ndimage.distance_transform_edt of both drawn slices (inside and
outside, giving the signed map), blends the maps for each of the 19 slices
between and thresholds the blend below zero.

Usage: bench/axis_resample_shape_vs_scipy.py [path/to/bench_datasetops_filters]
The default program is $VORL_BENCH_BUILD_DIR/bin/bench_datasetops_filters
(build/release when the variable is not set)."""

import os
import sys

import numpy as np
from scipy import ndimage

import benchlib

EDGE = 512
FIRST, LAST = 246, 266
SMALL = ((256, 256, 150), (300, 220, 100))
LARGE = ((256, 256, 240), (250, 262, 200))


def build_image():
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    return ((7 * x + 13 * y + 29 * z) & 4095).astype(np.int16)


def build_mask(discs):
    mask = np.zeros((EDGE, EDGE, EDGE), dtype=bool)
    y, x = np.ogrid[0:EDGE, 0:EDGE]
    for z, (cx, cy, r) in zip((FIRST, LAST), discs):
        mask[z] = (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return mask


def best_of(fn, repeats=3):
    return benchlib.best_of(fn, repeats) * 1000.0


def layers(n_old, n_new):
    """Old layer lo and weight f of every new layer (f = 0: a copy)."""
    t = (np.arange(n_new) + 0.5) * n_old / n_new - 0.5
    t = np.clip(t, 0, n_old - 1)
    lo = np.floor(t).astype(np.intp)
    lo = np.minimum(lo, n_old - 2) if n_old > 1 else lo
    return lo, t - lo


def numpy_resample(image, axis, count):
    a = np.moveaxis(image, axis, 0)
    lo, f = layers(a.shape[0], count)
    out = np.empty((count,) + a.shape[1:], dtype=image.dtype)
    for k in range(count):
        out[k] = a[lo[k]] * (1.0 - f[k]) + a[lo[k] + 1] * f[k]
    return np.moveaxis(out, 0, axis)


def numpy_resample_x(image, count):
    # Along the fastest axis a per-layer loop would stride; gather the two
    # neighbour columns for all rows at once instead.
    lo, f = layers(image.shape[2], count)
    out = np.empty(image.shape[:2] + (count,), dtype=image.dtype)
    for z in range(image.shape[0]):
        plane = image[z]
        out[z] = plane[:, lo] * (1.0 - f) + plane[:, lo + 1] * f
    return out


def scipy_zoom(image, axis):
    factors = [1, 1, 1]
    factors[axis] = 2
    return ndimage.zoom(image, factors, order=1, grid_mode=True, mode="nearest")


def shape_interpolation(mask):
    first, last = mask[FIRST], mask[LAST]
    df = ndimage.distance_transform_edt(~first) - ndimage.distance_transform_edt(first)
    dg = ndimage.distance_transform_edt(~last) - ndimage.distance_transform_edt(last)
    gap = LAST - FIRST
    for k in range(1, gap):
        w = k / gap
        mask[FIRST + k] = dg * w + df * (1.0 - w) < 0


def our_times(program, names):
    entries = benchlib.run_benchmarks(
        program, ["--benchmark_filter=^(" + "|".join(names) + ")$", "--benchmark_min_time=1"])
    return {b["name"]: b["seconds"] * 1e3 for b in entries}


def main():
    build = os.environ.get("VORL_BENCH_BUILD_DIR", "build/release")
    program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(build, "bin", "bench_datasetops_filters")
    image = build_image()
    small, large = build_mask(SMALL), build_mask(LARGE)
    jobs = [
        ("BM_ResampleAlongAxisZInt16", "numpy linear layers, z 512 -> 1024",
         lambda: numpy_resample(image, 0, 2 * EDGE)),
        ("BM_ResampleAlongAxisZInt16", "scipy zoom order 1, z 512 -> 1024",
         lambda: scipy_zoom(image, 0)),
        ("BM_ResampleAlongAxisXInt16", "numpy linear columns, x 512 -> 1024",
         lambda: numpy_resample_x(image, 2 * EDGE)),
        ("BM_ResampleAlongAxisXInt16", "scipy zoom order 1, x 512 -> 1024",
         lambda: scipy_zoom(image, 2)),
        ("BM_InterpolateSlicesSmallShapes", "edt of 2 slices + 19 blends, small discs",
         lambda: shape_interpolation(small)),
        ("BM_InterpolateSlicesLargeShapes", "edt of 2 slices + 19 blends, large discs",
         lambda: shape_interpolation(large)),
    ]
    ours = our_times(program, sorted({name for name, _, _ in jobs}))
    # Same results on both sides before timing: one plane of the resampled
    # image and the shapes of the filled slices are checked by the C++ tests;
    # here the numpy results are only sanity checked against each other.
    ref = numpy_resample(image[:, :4, :4], 0, 2 * EDGE)
    zoomed = scipy_zoom(image[:, :4, :4], 0)
    assert np.abs(ref.astype(np.int32) - zoomed.astype(np.int32)).max() <= 1
    print("%-32s %10s %10s %7s  %s" % ("job", "ours ms", "peer ms", "ratio", "peer job"))
    for name, what, fn in jobs:
        theirs = best_of(fn, repeats=1 if "zoom" in what else 3)
        print("%-32s %10.1f %10.1f %7.3f  %s" % (name, ours[name], theirs, ours[name] / theirs, what))


if __name__ == "__main__":
    main()
