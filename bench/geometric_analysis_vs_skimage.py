#!/usr/bin/python3
"""Times the jobs of bench_tools_analysis against scikit-image and scipy on
the same inputs in the same run, checks that both sides give the same output
and prints one ratio per job (ours / theirs; below 1.0 we are faster). A job
whose outputs differ gets no ratio and the script fails.

- The cross-section sweep of a 512^3 ellipsoid mask (semi-axes 240, 200 and
  150 voxels, spacing 0.7 x 0.8 x 1.5 mm) along x, y and z: against
  skimage.measure.regionprops of every slice with its area, bbox, centroid
  and feret_diameter_max. Areas (mm²), extents (voxels) and centroids (mm)
  must be equal on every slice; empty slices have none on either side.
- The principal diameters of 10^6 points in an ellipsoid: against
  scipy.spatial.ConvexHull of the points and scipy.spatial.distance.pdist of
  its vertices, whose largest distance must equal our L1.

scikit-image and scipy run on one thread; ours share their work among the
cores this process may use (run under taskset to limit them).

Usage (after a Release build):
    /usr/bin/python3 bench/geometric_analysis_vs_skimage.py [--bench path/to/bench_tools_analysis]
"""

import argparse
import os
import sys
import tempfile
import time

import numpy as np
from scipy.spatial import ConvexHull
from scipy.spatial.distance import pdist
from skimage import measure

import benchlib

EDGE = 512
SEMI = (240, 200, 150)
SPACING = (0.7, 0.8, 1.5)  # x, y, z


def ellipsoid():
    """vol[z, y, x] by the benchmark's integer test."""
    a2, b2, c2 = (s * s for s in SEMI)
    r = np.arange(EDGE, dtype=np.int64) - 256
    x = r[None, None, :] ** 2 * (b2 * c2)
    y = r[None, :, None] ** 2 * (a2 * c2)
    z = r[:, None, None] ** 2 * (a2 * b2)
    return ((x + y + z) <= a2 * b2 * c2).astype(np.uint8)


def sweep(vol):
    """Per slice of axis 0 (x), 1 (y), 2 (z): area, extent x, y, z, centroid x, y, z."""
    out = np.empty((3, EDGE, 7))
    for axis in range(3):
        for s in range(EDGE):
            if axis == 0:
                image, rows, cols = vol[:, :, s], 2, 1
            elif axis == 1:
                image, rows, cols = vol[:, s, :], 2, 0
            else:
                image, rows, cols = vol[s, :, :], 1, 0
            props = measure.regionprops(image)
            row = np.full(7, np.inf)
            row[0] = 0.0
            row[1:4] = 0.0
            row[1 + axis] = 1.0
            if props:
                p = props[0]
                p.feret_diameter_max
                u, v = cols, rows  # in-plane axes of the image's columns and rows
                row[0] = p.area * SPACING[u] * SPACING[v]
                minr, minc, maxr, maxc = p.bbox
                row[1 + rows] = maxr - minr
                row[1 + cols] = maxc - minc
                cr, cc = p.centroid
                centre = [0.0, 0.0, 0.0]
                centre[axis] = s
                centre[rows] = cr
                centre[cols] = cc
                row[4:7] = [centre[k] * SPACING[k] for k in range(3)]
            out[axis, s] = row
    return out


def diameter(points):
    hull = ConvexHull(points)
    return pdist(points[hull.vertices]).max()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench")
    args = parser.parse_args()
    bench = benchlib.find_bench("bench_tools_analysis", args.bench)
    failed = False
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, VORL_ANALYSIS_RESULT_DIR=tmp)
        entries = benchlib.entries_by_job(benchlib.run_benchmarks(bench, env=env))
        ours_sweep = np.fromfile(os.path.join(tmp, "sweep.raw")).reshape(3, EDGE, 7)
        points = np.fromfile(os.path.join(tmp, "points.raw")).reshape(-1, 3)

    vol = ellipsoid()
    start = time.perf_counter()
    theirs = sweep(vol)
    sweep_time = time.perf_counter() - start
    ours = ours_sweep.copy()
    same = (np.allclose(ours[:, :, 0], theirs[:, :, 0], rtol=1e-12, atol=1e-9)
            and np.array_equal(ours[:, :, 1:4], theirs[:, :, 1:4])
            and np.allclose(ours[:, :, 4:7], theirs[:, :, 4:7], rtol=1e-12, atol=1e-9, equal_nan=False))
    ours_time = entries["BM_CrossSectionSweep"]["seconds"]
    benchlib.compare("cross_section_sweep", ours_time / sweep_time, 1.0, same)
    if same:
        print("cross-section sweep of a 512^3 ellipsoid, 1536 slices: areas, extents, centroids equal")
        print("  ours %.2f s, skimage regionprops with feret_diameter_max %.2f s, ratio %.3f" % (
            ours_time, sweep_time, ours_time / sweep_time))
    else:
        bad = np.argwhere(~np.isclose(ours, theirs, rtol=1e-12, atol=1e-9))
        print("cross-section sweep: NOT EQUAL, first differences (axis, slice, field):", bad[:5].tolist())
        for a, s, f in bad[:3]:
            print("   ours", ours[a, s].tolist(), "theirs", theirs[a, s].tolist())
        failed = True

    hull_time, l1 = benchlib.timed(lambda: diameter(points), repeats=3)
    ours_l1 = entries["BM_PrincipalDiameters"]["L1"]
    ours_time = entries["BM_PrincipalDiameters"]["seconds"]
    benchlib.compare("principal_diameters", ours_time / hull_time, 1.0, abs(ours_l1 - l1) <= 1e-12 * l1)
    if abs(ours_l1 - l1) <= 1e-12 * l1:
        print("principal diameters of %d points: L1 %.6f mm equal (L2 %.6f, L3 %.6f)" % (
            len(points), ours_l1, entries["BM_PrincipalDiameters"]["L2"], entries["BM_PrincipalDiameters"]["L3"]))
        print("  ours (L1, L2, L3) %.1f ms, scipy ConvexHull + pdist of its vertices (L1) %.1f ms, ratio %.3f" % (
            ours_time * 1e3, hull_time * 1e3, ours_time / hull_time))
    else:
        print("principal diameters: L1 ours %.15g, scipy %.15g: NOT EQUAL" % (ours_l1, l1))
        failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
