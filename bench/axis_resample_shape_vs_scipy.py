#!/usr/bin/python3
"""Times the jobs of bench_datasetops_filters with numpy and scipy on the same
data, in the same run, and prints one ratio per job (ours / theirs; at most
1.0 means we are at least as fast).

Single-axis resampling: 512^3 int16 to 1024 layers along z (and along x).
The peers are numpy's linear interpolation between the two nearest old layers
(one vectorised float32 step per new layer, truncated to int16 as ours) and scipy.ndimage.zoom with order 1 on
the same voxel-centre grid (grid_mode=True, edges repeated).

Shape interpolation: two drawn slices 20 apart in a 512^3 mask. The peer
takes scipy.ndimage.distance_transform_edt of both drawn slices (inside and
outside, giving the signed map, stored as float32 as ours), blends the maps
in double for each of the 19 slices between and thresholds the blend below
zero.

Both sides allocate the resampled volume and fill the shapes in place. Our
output must equal numpy's (the checksum our program reports, and the count
of set voxels for the shapes); scipy's zoom rounds where we truncate, so its
volume must lie within 1 of numpy's. A job whose outputs differ gets no
ratio and the script fails.

Usage: bench/axis_resample_shape_vs_scipy.py [path/to/bench_datasetops_filters]
The default program is $VORL_BENCH_BUILD_DIR/bin/bench_datasetops_filters
(build/release when the variable is not set)."""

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


def layers(n_old, n_new):
    """Old layer lo and weight f of every new layer (f = 0: a copy)."""
    t = (np.arange(n_new) + 0.5) * n_old / n_new - 0.5
    t = np.clip(t, 0, n_old - 1)
    lo = np.floor(t).astype(np.intp)
    lo = np.minimum(lo, n_old - 2) if n_old > 1 else lo
    return lo, t - lo


def numpy_resample(image, axis, count):
    # In float32 (exact here: the weights are quarters), through temporaries
    # made once; the result is a new array, as ours is a new dataset.
    a = np.moveaxis(image, axis, 0)
    lo, f = layers(a.shape[0], count)
    f = f.astype(np.float32)
    out = np.empty((count,) + a.shape[1:], dtype=image.dtype)
    low, high = np.empty(a.shape[1:], np.float32), np.empty(a.shape[1:], np.float32)
    for k in range(count):
        np.multiply(a[lo[k]], np.float32(1.0) - f[k], out=low)
        np.multiply(a[lo[k] + 1], f[k], out=high)
        np.add(low, high, out=low)
        np.copyto(out[k], low, casting="unsafe")  # truncated toward zero, as ours
    return np.moveaxis(out, 0, axis)


def numpy_resample_x(image, count):
    # Along the fastest axis a per-layer loop would stride; gather the two
    # neighbour columns for all rows at once instead.
    lo, f = layers(image.shape[2], count)
    f = f.astype(np.float32)
    out = np.empty(image.shape[:2] + (count,), dtype=image.dtype)
    shape = image.shape[1:2] + (count,)
    left, right = np.empty(shape, image.dtype), np.empty(shape, image.dtype)
    low, high = np.empty(shape, np.float32), np.empty(shape, np.float32)
    for z in range(image.shape[0]):
        plane = image[z]
        np.take(plane, lo, axis=1, out=left)
        np.take(plane, lo + 1, axis=1, out=right)
        np.multiply(left, np.float32(1.0) - f, out=low)
        np.multiply(right, f, out=high)
        np.add(low, high, out=low)
        np.copyto(out[z], low, casting="unsafe")
    return out


def scipy_zoom(image, axis):
    factors = [1, 1, 1]
    factors[axis] = 2
    return ndimage.zoom(image, factors, order=1, grid_mode=True, mode="nearest")


def signed_map(slice_mask):
    # Stored as float32, as our maps are; blended in double below, as ours.
    d = ndimage.distance_transform_edt(~slice_mask) - ndimage.distance_transform_edt(slice_mask)
    return d.astype(np.float32).astype(np.float64)


def shape_interpolation(mask):
    df, dg = signed_map(mask[FIRST]), signed_map(mask[LAST])
    gap = LAST - FIRST
    for k in range(1, gap):
        w = k / gap
        mask[FIRST + k] = dg * w + df * (1.0 - w) < 0


def our_entries(program, names):
    entries = benchlib.run_benchmarks(
        program, ["--benchmark_filter=^(" + "|".join(names) + ")$", "--benchmark_min_time=1"])
    return benchlib.entries_by_job(entries)


def main():
    program = benchlib.find_bench("bench_datasetops_filters", sys.argv[1] if len(sys.argv) > 1 else None)
    image = build_image()
    small, large = build_mask(SMALL), build_mask(LARGE)
    jobs = [
        ("BM_ResampleAlongAxisZInt16", "numpy linear layers, float32, z 512 -> 1024",
         lambda: numpy_resample(image, 0, 2 * EDGE)),
        ("BM_ResampleAlongAxisZInt16", "scipy zoom order 1, z 512 -> 1024",
         lambda: scipy_zoom(image, 0)),
        ("BM_ResampleAlongAxisXInt16", "numpy linear columns, float32, x 512 -> 1024",
         lambda: numpy_resample_x(image, 2 * EDGE)),
        ("BM_ResampleAlongAxisXInt16", "scipy zoom order 1, x 512 -> 1024",
         lambda: scipy_zoom(image, 2)),
        ("BM_InterpolateSlicesSmallShapes", "edt of 2 slices + 19 blends, small discs",
         lambda: shape_interpolation(small) or small),
        ("BM_InterpolateSlicesLargeShapes", "edt of 2 slices + 19 blends, large discs",
         lambda: shape_interpolation(large) or large),
    ]
    ours = our_entries(program, sorted({name for name, _, _ in jobs}))
    rows, numpy_result = [], {}
    for name, what, fn in jobs:
        t, result = benchlib.timed(fn, repeats=1 if "zoom" in what else 3)
        mine = ours[name]
        if "zoom" in what:
            # scipy rounds to the nearest integer where we truncate: within 1
            # of numpy's result, which equals ours exactly.
            reference = numpy_result.pop(name)
            same = reference is not None and int(np.abs(result.astype(np.int32) - reference).max()) <= 1
            what += " (within 1)"
        else:
            same = benchlib.checksum_agrees(mine, result)
            if "set" in mine:
                same = same and int(mine["set"]) == int(np.count_nonzero(result))
            numpy_result[name] = result if same else None
        del result
        rows.append((name, mine["seconds"], t, same, what))
    sys.exit(0 if benchlib.print_rows("peer job", rows) else 1)


if __name__ == "__main__":
    main()
