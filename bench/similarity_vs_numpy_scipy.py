#!/usr/bin/python3
"""Times the jobs of bench_tools_similarity against numpy and scipy on the same
512^3 uint8 pair in the same run, checks that both sides give the same output
and prints one ratio per job (ours / theirs; below 1.0 we are faster). A job
whose outputs differ gets no ratio and the script fails.

The pair: two wavy shells (outer radius about 225 voxels, hollowed by a ball
40 voxels smaller) set a few voxels apart, spacing (0.8, 0.8, 1.25) mm.

- Voxel class counts: ours against numpy's count_nonzero of the four class
  masks (a & b, a & ~b, ~a & b, ~a & ~b) over boolean views of the masks.
  The four counts must be equal.
- Directed Hausdorff distance from the first shell's border to the second's
  (border voxels: set voxels on the grid's outer layer or with an unset face
  neighbour): against the exact distance-map route, the border of both masks
  by binary_erosion with the face cross, scipy.ndimage.distance_transform_edt
  of the reference border's complement with the spacing, sampled at the
  measured border and maximised. Equal to 1e-4 mm (our points are single
  precision). skimage.metrics.hausdorff_distance of the two border images
  (symmetric, in voxel units: it knows no spacing) is timed beside.

Every side runs on one thread.

Usage (after a Release build):
    /usr/bin/python3 bench/similarity_vs_numpy_scipy.py [--bench path/to/bench_tools_similarity]
"""

import argparse
import sys

import numpy as np
from scipy import ndimage
from skimage import metrics

import benchlib

EDGE = 512
SPACING_ZYX = (1.25, 0.8, 0.8)


def wavy_shell(cx, cy, cz, r0):
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    x, y, z = x.astype(np.float64), y.astype(np.float64), z.astype(np.float64)
    r = r0 + 6.0 * np.sin(x * 0.11) * np.sin(y * 0.13) + 4.0 * np.sin(z * 0.07)
    d2 = (x - cx) ** 2 + (y - cy) ** 2 + (z - cz) ** 2
    hollow = r0 - 40.0
    return ((d2 < r * r) & (d2 >= hollow * hollow)).astype(np.uint8)


def border(mask):
    cross = ndimage.generate_binary_structure(3, 1)
    return mask & ~ndimage.binary_erosion(mask, structure=cross, border_value=0)


def class_counts(a, b):
    na, nb = ~a, ~b
    return (np.count_nonzero(na & nb), np.count_nonzero(a & b), np.count_nonzero(a & nb),
            np.count_nonzero(na & b))


def directed_by_edt(measured, reference):
    mb, rb = border(measured), border(reference)
    d = ndimage.distance_transform_edt(~rb, sampling=SPACING_ZYX)
    return float(d[mb].max()), mb, rb


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bench", help="path of bench_tools_similarity (Release build)")
    parser.add_argument("--repeats", type=int, default=1, help="peer runs per job (best is kept)")
    args = parser.parse_args()
    bench = benchlib.find_bench("bench_tools_similarity", args.bench)
    ours = benchlib.entries_by_job(benchlib.run_benchmarks(bench))

    a8 = wavy_shell(256, 256, 256, 225)
    b8 = wavy_shell(262, 249, 259, 218)
    # numpy in its best form: the 0/1 bytes seen as booleans, no copy.
    a, b = a8.view(bool), b8.view(bool)
    rows = []

    t, theirs = benchlib.timed(lambda: class_counts(a, b), max(3, args.repeats))
    c = ours["BM_ClassCounts"]
    mine = tuple(int(c[k]) for k in ("neither", "both", "first_only", "second_only"))
    rows.append(("class counts 512^3", c["seconds"], t, mine == theirs,
                 "neither/both/first/second " + "/".join(str(v) for v in theirs)))

    t, (dist, mb, rb) = benchlib.timed(lambda: directed_by_edt(a, b), args.repeats)
    h = ours["BM_DirectedHausdorff"]
    same = abs(h["distance_mm"] - dist) <= 1e-4 and int(h["measured_border_voxels"]) == int(
        np.count_nonzero(mb[1:-1, 1:-1, 1:-1]))
    rows.append(("directed Hausdorff 512^3", h["seconds"], t, same,
                 f"{dist:.4f} mm, {np.count_nonzero(mb)} measured and {np.count_nonzero(rb)} reference border voxels"))
    ok = benchlib.print_rows("notes", rows, peer="theirs")

    ts, hs = benchlib.timed(lambda: metrics.hausdorff_distance(mb, rb), 1)
    print(f"beside: skimage.metrics.hausdorff_distance of the two borders {ts * 1e3:.0f} ms "
          f"({hs:.3f} voxel units, symmetric, no spacing)")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
