#!/usr/bin/python3
"""Times the jobs of bench_tools_comparison against scipy on the same inputs
in the same run, checks that both sides agree and prints one ratio per job
(ours / theirs; below 1.0 we are faster). A job whose outputs differ gets no
ratio and the script fails.

- Intra-slice distances of two parallel 512^3 cylinders (radius 120 around
  (180, 200) and (330, 330), along z) over every slice of the three
  orientations: against, per slice, scipy.ndimage.distance_transform_edt of
  the complement of the target's outline pixels sampled at the input's
  outline pixels (the minimum is the slice's distance between outline pixel
  centres). The slices measured must be the same, and per slice the two
  minima within a voxel's diagonal (ours runs between voxel edges, theirs
  between voxel centres).
- Cutting depths of two overlapping 512^3 balls (radius 160 around
  (220, 256, 256) and (292, 256, 256)) from both masks' boundaries: against
  distance_transform_edt(..., return_indices=True) from the same seeds (the
  overlap voxels on that mask's boundary) over the overlap's bounding box.
  Depth and deepest voxel must be equal, and the boundary voxel found equally
  near (among equally near seeds each side may pick another).

scipy runs on one thread; the ratios use our one-thread runs, and our
three-thread runs are printed beside them.

Usage (after a Release build):
    /usr/bin/python3 bench/comparison_vs_scipy.py [--bench path/to/bench_tools_comparison]
"""

import argparse
import math
import os
import sys
import tempfile

import numpy as np
from scipy import ndimage

import benchlib

EDGE = 512


def cylinders():
    y, x = np.ogrid[0:EDGE, 0:EDGE]
    a2 = (x - 180.0) ** 2 + (y - 200.0) ** 2 <= 120.0 ** 2
    b2 = (x - 330.0) ** 2 + (y - 330.0) ** 2 <= 120.0 ** 2
    a = np.broadcast_to(a2, (EDGE, EDGE, EDGE))
    b = np.broadcast_to(b2, (EDGE, EDGE, EDGE))
    return a, b


def balls():
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    r = (y - 256.0) ** 2 + (z - 256.0) ** 2
    return (x - 220.0) ** 2 + r <= 160.0 ** 2, (x - 292.0) ** 2 + r <= 160.0 ** 2


def outline(s):
    """Set pixels with an unset (or outside) 4-neighbour."""
    inner = ndimage.binary_erosion(s, structure=ndimage.generate_binary_structure(2, 1), border_value=0)
    return s & ~inner


def peer_intraslice(a, b):
    out = np.full(3 * EDGE, np.nan)
    # Arrays are (z, y, x): our axis 0 (x) slices are [:, :, i].
    for axis in range(3):
        for i in range(EDGE):
            if axis == 0:
                sa, sb = a[:, :, i], b[:, :, i]
            elif axis == 1:
                sa, sb = a[:, i, :], b[:, i, :]
            else:
                sa, sb = a[i], b[i]
            if not sa.any() or not sb.any():
                continue
            oa, ob = outline(np.ascontiguousarray(sa)), outline(np.ascontiguousarray(sb))
            d = ndimage.distance_transform_edt(~ob)
            out[axis * EDGE + i] = d[oa].min()
    return out


def boundary(m):
    inner = ndimage.binary_erosion(m, structure=ndimage.generate_binary_structure(3, 1), border_value=0)
    return m & ~inner


def peer_depths(a, b):
    overlap = a & b
    zs, ys, xs = np.nonzero(overlap)
    box = (slice(zs.min(), zs.max() + 1), slice(ys.min(), ys.max() + 1), slice(xs.min(), xs.max() + 1))
    o = overlap[box]
    found = []
    for m in (b, a):  # the depth in the target first, then in the input
        seeds = o & boundary(m)[box]
        d, idx = ndimage.distance_transform_edt(~seeds, return_indices=True)
        masked = np.where(o, d, -1.0)
        deepest = int(np.argmax(masked))
        p = np.unravel_index(deepest, o.shape)
        q = tuple(int(idx[k][p]) for k in range(3))
        found.append((masked.reshape(-1)[deepest], p, q))
    return found, box


def grid_index(p, box):
    z, y, x = p[0] + box[0].start, p[1] + box[1].start, p[2] + box[2].start
    return x + EDGE * (y + EDGE * z)


def coords(i):
    return i // (EDGE * EDGE), i // EDGE % EDGE, i % EDGE


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bench", help="path of bench_tools_comparison (Release build)")
    parser.add_argument("--repeats", type=int, default=1, help="peer runs per job (best is kept)")
    args = parser.parse_args()
    bench = benchlib.find_bench("bench_tools_comparison", args.bench)
    rows = []
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, VORL_COMPARISON_RESULT_DIR=folder)
        entries = {b["name"]: b for b in benchlib.run_benchmarks(bench, [], env)}
        one = lambda job: entries[f"{job}/1/iterations:1/real_time"]["seconds"]
        three = lambda job: entries[f"{job}/3/iterations:1/real_time"]["seconds"]

        a, b = cylinders()
        t, theirs = benchlib.timed(lambda: peer_intraslice(a, b), args.repeats)
        mine = np.fromfile(os.path.join(folder, "intraslice.raw"), dtype=np.float64)
        measured = ~np.isnan(theirs)
        diff = np.abs(mine[measured] - theirs[measured])
        same = bool(np.array_equal(np.isnan(mine), np.isnan(theirs)) and diff.max() <= math.sqrt(2.0) + 1e-9)
        rows.append(("intra-slice 3 x 512 slices of 512^3 cylinders", one("BM_IntraSlice"), t, same,
                     f"{int(measured.sum())} slices, largest difference {diff.max():.3f} voxel; "
                     f"ours on 3 threads {three('BM_IntraSlice'):.3f} s"))
        del a, b

        a, b = balls()
        t, (found, box) = benchlib.timed(lambda: peer_depths(a, b), args.repeats)
        mine = np.fromfile(os.path.join(folder, "depths.raw"), dtype=np.int64)
        ok, notes = True, []
        for k, (dist, p, q) in enumerate(found):
            sq, deepest, near = int(mine[3 * k]), int(mine[3 * k + 1]), int(mine[3 * k + 2])
            theirs_sq = round(dist * dist)
            qd = coords(near)
            pd = coords(deepest)
            near_sq = sum((pd[i] - qd[i]) ** 2 for i in range(3))
            ok = ok and sq == theirs_sq and deepest == grid_index(p, box) and near_sq == sq
            notes.append(f"depth {math.sqrt(sq):.3f} voxels, boundary voxel "
                         f"{'equal' if near == grid_index(q, box) else 'another of equal distance'}")
        rows.append(("cutting depths of 512^3 balls, both masks", one("BM_Depths"), t, ok,
                     "; ".join(notes) + f"; ours on 3 threads {three('BM_Depths'):.3f} s"))
    ok = benchlib.print_rows("notes", rows, peer="theirs")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
