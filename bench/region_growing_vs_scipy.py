#!/usr/bin/python3
"""Times the interactive region growing and the wave component extraction
against scipy and scikit-image on the same volume in this one run.

Runs bench_tools_region_growing (Google Benchmark, JSON output), builds the
same porous int16 cube with numpy and prints ratios ours / theirs:

- component extraction vs scipy.ndimage.label with 26-connectivity on the
  grown region (our extraction labels every wave of the region separately
  and links the pieces from wave to wave, so it does more than one label);
- region growing vs skimage.segmentation.flood (26-connectivity) from the
  same seed over the same threshold mask: a plain flood without path costs,
  waves or undo history, so the ratio shows the price of those.

    bench/region_growing_vs_scipy.py build/rg-rel/bin/bench_tools_region_growing
"""

import os
import sys

import numpy as np
from scipy import ndimage
from skimage.segmentation import flood

import benchlib

EDGE = int(os.environ.get("RG_BENCH_EDGE", "256"))


def best_of(fn, repeats=3):
    return benchlib.timed(fn, repeats)


def volume():
    # The pattern of RegionGrowingBench.cpp, indexed [z, y, x] (x fastest).
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    inside = (x * 7 + y * 13 + z * 3) % 16 != 0
    return np.where(inside, 100 + (x + y + z) % 20, 0).astype(np.int16)


def their_times():
    image = volume()
    c = EDGE // 2
    seed = (c, c, c + 1)  # (z, y, x)
    mask = (image >= 90) & (image <= 130)
    structure = np.ones((3, 3, 3), dtype=bool)
    t_flood, region = best_of(lambda: flood(mask, seed, connectivity=3))
    t_threshold_flood, _ = best_of(
        lambda: flood((image >= 90) & (image <= 130), seed, connectivity=3))
    t_label, (labels, count) = best_of(lambda: ndimage.label(region, structure=structure))
    return {
        "flood": t_flood,
        "threshold+flood": t_threshold_flood,
        "label": t_label,
        "region": int(region.sum()),
        "label_count": int(count),
    }


def our_times(binary):
    env = dict(os.environ, RG_BENCH_EDGE=str(EDGE))
    results = {}
    for b in benchlib.run_benchmarks(binary, env=env):
        name = b["name"].split("/")[0]
        results[name] = b["seconds"]
        for key in ("region", "waves", "components"):
            if key in b:
                results[name + ":" + key] = b[key]
    return results


def main():
    binary = benchlib.find_bench("bench_tools_region_growing", sys.argv[1] if len(sys.argv) > 1 else None)
    ours = our_times(binary)
    theirs = their_times()
    if int(ours.get("BM_RegionGrowingFull:region", -1)) != theirs["region"]:
        print("warning: region sizes differ:", ours.get("BM_RegionGrowingFull:region"), theirs["region"])
    print(f"volume {EDGE}^3 int16, region {theirs['region']} voxels, "
          f"{int(ours.get('BM_ComponentExtraction:waves', 0))} waves, "
          f"{int(ours.get('BM_ComponentExtraction:components', 0))} branch labels")
    rows = [
        ("component extraction / ndimage.label", "BM_ComponentExtraction", "label"),
        ("growth / flood", "BM_RegionGrowingFull", "flood"),
        ("growth / threshold+flood", "BM_RegionGrowingFull", "threshold+flood"),
    ]
    print(f"{'job':40} {'ours ms':>10} {'theirs ms':>10} {'ratio':>8}")
    for title, mine, other in rows:
        if mine in ours:
            print(f"{title:40} {ours[mine] * 1e3:10.1f} {theirs[other] * 1e3:10.1f} "
                  f"{ours[mine] / theirs[other]:8.2f}")
    for extra in ("BM_RegionGrowingSetInput", "BM_RegionGrowingBackAndForth", "BM_Memcpy"):
        if extra in ours:
            print(f"{extra:40} {ours[extra] * 1e3:10.1f}")


if __name__ == "__main__":
    main()
