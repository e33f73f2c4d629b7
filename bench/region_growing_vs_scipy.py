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
  waves or undo history, so the ratio shows the price of those; also as the
  median of five interleaved pairs, on this cube and on 128^3, where the
  growth's fixed costs weigh most;
- going back to a wave alone (at most 0.1 of a whole growth) and going
  back and growing again to the end (at most the share of the pops undone,
  which it grows again, plus 0.1), each the median of five pairs with a
  fresh whole growth run beside it; each only after its state compared
  equal to a fresh growth's.

Ratios are printed only when both sides worked on the same region (checked
voxel by voxel through a weighted checksum); the script exits non-zero when
the regions differ or a row is over its bound. Both sides allocate their
outputs, and both take the best of three runs: three growths, three floods.
Beside the growth row: its processor, kernel time and page faults, the load
before the run and the system's huge page and reclaim counters over our
program's run, which tell a busy machine from a short memory.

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


def volume(edge=EDGE):
    # The pattern of RegionGrowingBench.cpp, indexed [z, y, x] (x fastest).
    z, y, x = np.ogrid[0:edge, 0:edge, 0:edge]
    inside = (x * 7 + y * 13 + z * 3) % 16 != 0
    return np.where(inside, 100 + (x + y + z) % 20, 0).astype(np.int16)


# Pairs of the paired growth / flood rows.
PAIRS = 5
# The small cube of the paired rows, where fixed costs weigh most.
SMALL_EDGE = 128


def paired_growth_vs_flood(binary, edge):
    """Median over PAIRS pairs of the fastest of three growths over the
    fastest of three floods of the same region on an edge^3 cube, the side
    that goes first taking turns, so that a changing load meets both alike;
    with the median pair's times and the region's voxels and checksum."""
    image = volume(edge)
    c = edge // 2
    mask = (image >= 90) & (image <= 130)
    env = dict(os.environ, RG_BENCH_EDGE=str(edge))

    def ours():
        entries = benchlib.run_benchmarks(binary, ["--benchmark_filter=BM_RegionGrowingFull/"], env)
        runs = [b for b in entries if b.get("run_type") != "aggregate" and not b.get("error_occurred")]
        return min(b["seconds"] for b in runs), runs[-1]

    def theirs():
        return best_of(lambda: flood(mask, (c, c, c + 1), connectivity=3))

    pairs = []
    for i in range(PAIRS):
        if i % 2 == 0:
            (mine, entry), (other, region) = ours(), theirs()
        else:
            (other, region), (mine, entry) = theirs(), ours()
        pairs.append((mine / other, mine, other))
    pairs.sort()
    same = (int(entry.get("region", -1)) == int(region.sum()) and
            int(entry.get("region_checksum", -1)) == benchlib.weighted_checksum(region.astype(np.uint8)))
    return pairs[len(pairs) // 2], same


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
        "region_checksum": benchlib.weighted_checksum(region.astype(np.uint8)),
        "labelled_checksum": benchlib.weighted_checksum((labels != 0).astype(np.uint8)),
        "label_count": int(count),
    }


VMSTAT_KEYS = ("thp_fault_alloc", "thp_fault_fallback", "compact_stall", "pgsteal_direct", "allocstall_normal")


def vmstat():
    try:
        with open("/proc/vmstat") as f:
            return {k: int(v) for k, v in (line.split() for line in f) if k in VMSTAT_KEYS}
    except OSError:
        return {}


def our_times(binary):
    env = dict(os.environ, RG_BENCH_EDGE=str(EDGE))
    results = {}
    before = vmstat()
    results["load"] = os.getloadavg()[0]
    for b in benchlib.run_benchmarks(binary, env=env):
        # A job that failed its own check keeps no time.
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        # "BM_RegionGrowingBackAndForth/50/iterations:5/manual_time": keep the
        # argument, drop the run options. Of repeated runs the fastest counts.
        name = "/".join(p for p in b["name"].split("/") if ":" not in p and p not in ("real_time", "manual_time"))
        if name in results and results[name] <= b["seconds"]:
            continue
        results[name] = b["seconds"]
        for key in ("region", "waves", "components", "region_checksum", "checksum", "labelled_checksum",
                    "undone", "wave", "cpu_seconds", "kernel_seconds", "faults", "back_seconds", "back_vs_growth",
                    "back_and_regrow_vs_growth"):
            if key in b:
                results[name + ":" + key] = b[key]
    after = vmstat()
    results["vmstat"] = {k: after[k] - before[k] for k in after if k in before}
    return results


# Rows over their bound, for the exit status (benchlib's counts only the
# rows whose outputs differ).
over = []


def compare(name, ratio, bound, equal=True):
    if benchlib.compare(name, ratio, bound, equal) and bound is not None and ratio > bound:
        over.append(name)


def main():
    binary = benchlib.find_bench("bench_tools_region_growing", sys.argv[1] if len(sys.argv) > 1 else None)
    ours = our_times(binary)
    theirs = their_times()
    same_region = (int(ours.get("BM_RegionGrowingFull:region", -1)) == theirs["region"] and
                   int(ours.get("BM_RegionGrowingFull:region_checksum", -1)) == theirs["region_checksum"])
    if not same_region:
        print("error: the regions differ: ours", ours.get("BM_RegionGrowingFull:region"),
              ours.get("BM_RegionGrowingFull:region_checksum"), "theirs", theirs["region"],
              theirs["region_checksum"])
    # Both labellings cover the whole region (ours labels branches, theirs
    # connected pieces, so the labels themselves differ by design).
    same_labelled = int(ours.get("BM_ComponentExtraction:labelled_checksum", -1)) == theirs["labelled_checksum"]
    if not same_labelled:
        print("error: the labelled voxels differ")
    print(f"volume {EDGE}^3 int16, region {theirs['region']} voxels, "
          f"{int(ours.get('BM_ComponentExtraction:waves', 0))} waves, "
          f"{int(ours.get('BM_ComponentExtraction:components', 0))} branch labels, "
          f"{theirs['label_count']} scipy label(s); label checksum "
          f"{int(ours.get('BM_ComponentExtraction:checksum', 0))}")
    rows = [
        ("component extraction / ndimage.label", "BM_ComponentExtraction", "label", same_region and same_labelled, ""),
        # The growth does more than the flood (costs, waves, branch labels,
        # history) and still takes no longer: held to 1.0 like any row.
        ("growth / flood", "BM_RegionGrowingFull", "flood", same_region, ""),
        ("growth / threshold+flood", "BM_RegionGrowingFull", "threshold+flood", same_region, ""),
    ]
    print(f"{'job':44} {'ours ms':>10} {'theirs ms':>10} {'ratio':>8}")
    for title, mine, other, checked, note in rows:
        checked = checked and mine in ours
        if checked:
            print(f"{title:44} {ours[mine] * 1e3:10.1f} {theirs[other] * 1e3:10.1f} "
                  f"{ours[mine] / theirs[other]:8.2f}{note}")
        compare(f"{mine}/{other}", ours[mine] / theirs[other] if checked else None, 1.0, checked)
    # Interleaved pairs, on this cube and on the small one, where the fixed
    # costs of a growth (allocations, threads, whole-volume passes) weigh
    # most: its ratio should be that of the large cube.
    for edge in sorted({EDGE, SMALL_EDGE}, reverse=True):
        (ratio, mine, other), same = paired_growth_vs_flood(binary, edge)
        title = f"growth / flood, {edge}^3, median of {PAIRS} pairs"
        if same:
            print(f"{title:44} {mine * 1e3:10.1f} {other * 1e3:10.1f} {ratio:8.2f}   (load {os.getloadavg()[0]:.1f})")
        else:
            print(f"error: the regions of {edge}^3 differ")
        compare(f"BM_RegionGrowingFull/flood/paired/{edge}", ratio if same else None, 1.0, same)
    full = ours.get("BM_RegionGrowingFull")
    if full:
        counters = " ".join(f"{k} {v}" for k, v in sorted(ours["vmstat"].items()))
        print(f"{'growth: processor / kernel s, page faults':44} "
              f"{ours.get('BM_RegionGrowingFull:cpu_seconds', 0):10.2f} "
              f"{ours.get('BM_RegionGrowingFull:kernel_seconds', 0):10.2f} "
              f"{int(ours.get('BM_RegionGrowingFull:faults', 0)):8d}   (load {ours['load']:.1f} before; "
              f"over the run: {counters}; reported beside, no target)")
    # The ways back through the history against a fresh whole growth, paired
    # run by run: back to a wave alone (held to 0.1) and back with the growth
    # on to the end (held to the share it grows again plus 0.1). A job whose
    # state differed from a fresh growth's reports an error and no time, so
    # its rows print no ratio.
    for arg in (50, 75, 90):
        paired = f"BM_RegionGrowingBackAndForth/{arg}"
        alone = f"BM_RegionGrowingBack/{arg}"
        checked = paired in ours and alone in ours and (paired + ":undone") in ours
        if not checked:
            print(f"error: {paired} or {alone} gave no time (its state differed, or it failed)")
            compare(f"back/{arg}", None, 0.1, False)
            compare(f"back+regrow/{arg}", None, None, False)
            continue
        undone = ours[paired + ":undone"]
        wave = int(ours[paired + ":wave"])
        limit = round(undone + 0.1, 3)
        ratio = ours[paired + ":back_vs_growth"]
        title = f"back to wave {wave} / growth"
        print(f"{title:44} {ours[paired + ':back_seconds'] * 1e3:10.1f} {'paired':>10} {ratio:8.3f}"
              f"   (limit 0.1; {undone:.1%} of the region undone; median of 5 pairs)")
        compare(f"back/{arg}", ratio, 0.1)
        ratio = ours[paired + ":back_and_regrow_vs_growth"]
        title = f"back to wave {wave} + regrow / growth"
        print(f"{title:44} {ours[paired] * 1e3:10.1f} {'paired':>10} {ratio:8.3f}"
              f"   (limit {limit:g}: the {undone:.1%} regrown + 0.1; median of 5 pairs)")
        compare(f"back+regrow/{arg}", ratio, limit)
        if full:
            title = f"back to wave {wave} alone, fastest of 3"
            print(f"{title:44} {ours[alone] * 1e3:10.1f} {full * 1e3:10.1f} {ours[alone] / full:8.3f}"
                  f"   (beside the fastest growth; reported beside, no target)")
    for extra in ("BM_RegionGrowingSetInput", "BM_Memcpy"):
        if extra in ours:
            print(f"{extra:44} {ours[extra] * 1e3:10.1f}")
    for name in over:
        print(f"error: {name} is over its bound")
    return 1 if over else benchlib.status()


if __name__ == "__main__":
    sys.exit(main())
