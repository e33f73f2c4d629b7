#!/usr/bin/python3
"""Times the jobs of bench_tools_separation against scikit-image and scipy on
the same inputs in the same run, checks that both sides give the same output
and prints one ratio per job (ours / theirs; below 1.0 we are faster). A job
whose outputs differ gets no ratio and the script fails.

- Labelling a noisy 512^3 uint8 volume (balls, 8 % of the voxels flipped,
  values 1 to 3): ours against skimage.measure.label(img, background=0,
  connectivity=1). The partitions must be equal (a one-to-one map between
  the two labellings), background 0 on both.
- The squared distance map of a 512^3 mask of balls with the spacing
  (0.8, 1.0, 2.5): against scipy.ndimage.distance_transform_edt(mask,
  sampling=s) ** 2, equal to float rounding.
- The max tree of a 128^3 16-bit map (1, 2 and 8 slabs): against
  skimage.morphology.max_tree(img, connectivity=1). The nodes (voxels of one
  canonical voxel) and their parents must be the same on both sides. The
  peer's time grows faster than linearly on this map (about 1.5 s at 64^3,
  20 s at 128^3, over half an hour at 256^3), so the ratio is taken at
  128^3; "maxtree256" compares the 256^3 map too, for whoever has the time.
- Splitting a 256^3 dumbbell (two balls of radius 50 and a tube of radius 10)
  from a seed in each ball: against distance_transform_edt plus
  skimage.segmentation.watershed(-d, markers, mask=mask). The core of each
  ball (radius 45) must lie wholly on its seed's side on both and all but
  0.1 % of the balls' voxels must be alike (where the tube is cut differs);
  the ball voxels apart and the peak memory of ours per padded voxel are
  printed too.

scikit-image and scipy run on one thread; the max tree of one slab runs on
one thread, and the labelling and distance map share their work among the
cores.

Usage (after a Release build):
    /usr/bin/python3 bench/separation_vs_skimage.py [--bench path/to/bench_tools_separation]
"""

import argparse
import os
import sys
import tempfile

import numpy as np
from scipy import ndimage
from skimage import measure, morphology, segmentation

import benchlib
from benchlib import index_hash as hashed


def balls(edge, noisy):
    z, y, x = np.ogrid[0:edge, 0:edge, 0:edge]
    inside = ((x % 32 - 16) ** 2 + (y % 32 - 16) ** 2 + (z % 32 - 16) ** 2) < 144
    if not noisy:
        return inside.astype(np.uint8)
    h = hashed(edge ** 3).reshape(edge, edge, edge)
    inside = inside ^ (h % np.uint32(100) < 8)
    return np.where(inside, 1 + (h >> np.uint32(8)) % np.uint32(3), 0).astype(np.uint8)


def one_to_one(a, b):
    """True when the labels a and b partition the voxels alike."""
    a = a.reshape(-1).astype(np.int64)
    b = b.reshape(-1).astype(np.int64)
    na, nb = np.unique(a).size, np.unique(b).size
    pairs = np.unique(a * (int(b.max()) + 1) + b).size
    return na == nb == pairs


def canonical(parent, values):
    flat = values.reshape(-1)
    p = parent.reshape(-1).astype(np.int64)
    own = np.arange(p.size, dtype=np.int64)
    return np.where(flat[p] == flat, p, own), p


def same_tree(ours, theirs, values):
    co, po = canonical(ours, values)
    ct, pt = canonical(theirs, values)
    if not one_to_one(co, ct):
        return False
    # The node map ours -> theirs, then the parents of every voxel's node.
    mapping = np.empty(co.size, dtype=np.int64)
    mapping[co] = ct
    return np.array_equal(mapping[po[co]], pt[ct])


def dumbbell():
    e = 256
    z, y, x = np.ogrid[0:e, 0:e, 0:e]
    r = (y - 128.0) ** 2 + (z - 128.0) ** 2
    a = (x - 64.0) ** 2 + r <= 2500
    b = (x - 192.0) ** 2 + r <= 2500
    tube = (x >= 64) & (x <= 192) & (r <= 100)
    return a | b | tube, a, b


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bench", help="path of bench_tools_separation (Release build)")
    parser.add_argument("--repeats", type=int, default=1, help="peer runs per job (best is kept)")
    parser.add_argument("--jobs", default="label,distance,maxtree,split",
                        help="comma-separated jobs to compare; maxtree256 adds the 256^3 max tree "
                             "(skimage takes over half an hour there)")
    args = parser.parse_args()
    bench = benchlib.find_bench("bench_tools_separation", args.bench)
    rows = []
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, VORL_SEPARATION_RESULT_DIR=folder)
        entries = benchlib.run_benchmarks(bench, ["--benchmark_filter=BM_(Label|Distance|MaxTree)"], env)
        ours = benchlib.entries_by_job(entries)
        trees = {b["name"]: b for b in entries}
        # The split alone, so that its process's high-water mark is its own.
        ours.update(benchlib.entries_by_job(benchlib.run_benchmarks(bench, ["--benchmark_filter=BM_Split"], env)))

        jobs = set(args.jobs.split(","))
        if "label" in jobs:
            compare_label(folder, ours, rows, args.repeats)
        if "distance" in jobs:
            compare_distance(folder, ours, rows, args.repeats)
        if "maxtree" in jobs:
            compare_max_tree(folder, trees, rows, args.repeats, 128)
        if "maxtree256" in jobs:
            compare_max_tree(folder, trees, rows, args.repeats, 256)
        if "split" in jobs:
            compare_split(folder, ours, rows, args.repeats)
    ok = benchlib.print_rows("notes", rows, peer="theirs")
    sys.exit(0 if ok else 1)


def compare_label(folder, ours, rows, repeats):
    img = balls(512, True)
    t, theirs = benchlib.timed(lambda: measure.label(img, background=0, connectivity=1), repeats)
    mine = np.fromfile(os.path.join(folder, "labels.raw"), dtype=np.int32).reshape(img.shape)
    same = int(mine.max()) == int(theirs.max()) and np.array_equal(mine == 0, theirs == 0) \
        and one_to_one(mine, theirs)
    rows.append(("label noisy 512^3", ours["BM_Label"]["seconds"], t, same, f"{int(theirs.max())} regions"))
    del img, theirs, mine


def compare_distance(folder, ours, rows, repeats):
    mask = balls(512, False)
    t, theirs = benchlib.timed(lambda: ndimage.distance_transform_edt(mask, sampling=(2.5, 1.0, 0.8)) ** 2,
                               repeats)
    mine = np.fromfile(os.path.join(folder, "distance.raw"), dtype=np.float32).reshape(mask.shape)
    err = np.abs(mine.astype(np.float64) - theirs) / np.maximum(theirs, 1e-12)
    same = bool(np.all((theirs == 0) == (mine == 0)) and err[theirs > 0].max() < 1e-6)
    rows.append(("squared distance 512^3 anisotropic", ours["BM_Distance"]["seconds"], t, same,
                 f"largest relative difference {err[theirs > 0].max():.1e}"))
    del mask, theirs, mine, err


def compare_max_tree(folder, trees, rows, repeats, edge):
    stem, job, runs = ("maxtree128", "BM_MaxTreePeerSize", 5) if edge == 128 else ("maxtree", "BM_MaxTree", 2)
    values = np.fromfile(os.path.join(folder, f"{stem}_input.raw"), dtype=np.uint16).reshape(edge, edge, edge)
    t, (theirs, _traverser) = benchlib.timed(lambda: morphology.max_tree(values, connectivity=1), repeats)
    mine = np.fromfile(os.path.join(folder, f"{stem}_parent.raw"), dtype=np.uint32)
    same = same_tree(mine, theirs, values)
    for k in (1, 2, 8):
        entry = trees[f"{job}/{k}/iterations:{runs}/real_time"]
        rows.append((f"max tree {edge}^3, {k} slab(s)", entry["seconds"], t, same,
                     "nodes and parents equal" if k == 1 else "(nodes as for 1 slab)"))
    del values, theirs, mine


def compare_split(folder, ours, rows, repeats):
    whole, a, b = dumbbell()

    def peer_split():
        d = ndimage.distance_transform_edt(whole)
        markers = np.zeros(whole.shape, dtype=np.int32)
        markers[128, 128, 64] = 1
        markers[128, 128, 192] = 2
        return segmentation.watershed(-d, markers, mask=whole)

    t, theirs = benchlib.timed(peer_split, repeats)
    mine = np.fromfile(os.path.join(folder, "split.raw"), dtype=np.int32).reshape(whole.shape)
    entry = ours["BM_Split"]
    # Where a tube of even width is cut is a matter of method; steepest
    # ascent may also send a surface voxel of a ball next to the tube to the
    # tube's side. So: the balls' cores wholly on their side, and all but
    # 0.1 % of the balls' voxels alike on both.
    z, y, x = np.ogrid[0:256, 0:256, 0:256]
    r = (y - 128.0) ** 2 + (z - 128.0) ** 2
    core_a = (x - 64.0) ** 2 + r <= 45 ** 2
    core_b = (x - 192.0) ** 2 + r <= 45 ** 2
    apart = int(np.count_nonzero(mine[whole] != theirs[whole]))
    balls_ = a | b
    apart_balls = int(np.count_nonzero(mine[balls_] != theirs[balls_]))
    same = entry["code"] == 0 and bool(np.all(mine[core_a] == 1) and np.all(mine[core_b] == 2)
                                     and np.all(theirs[core_a] == 1) and np.all(theirs[core_b] == 2)
                                     and apart_balls <= np.count_nonzero(balls_) // 1000)
    rows.append(("split 256^3 dumbbell", entry["seconds"], t, same,
                 f"peak {entry['peak_bytes_per_padded_voxel']:.1f} B per padded voxel; ball voxels across: "
                 f"{apart_balls}; voxels apart (where the tube is cut): "
                 f"{apart}"))


if __name__ == "__main__":
    main()
