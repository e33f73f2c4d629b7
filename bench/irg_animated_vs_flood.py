#!/usr/bin/python3
"""Times the animated interactive region growing (every wave handed over to
the event loop thread and back) against the same growth without hand-over,
and reports skimage.segmentation.flood of the same region beside them, in
this one run.

Runs bench_tools_irg (Google Benchmark, JSON output): its own ratio
animated / without hand-over, the median of the ratios of twelve
interleaved pairs (the side that runs first taking turns), is printed as it
comes with the pairs' range and the ratio of each side's fastest run (the
program compares the final wave masks of every pair of runs before it
reports one). The same porous 256^3
int16 cube is built with numpy and flooded (26-connectivity) from the same
seed over the same threshold mask; the flood's time is printed beside the
growth only when both sides found the same region (voxel count and a
weighted checksum of the region's voxel indices).

Beside them the tool's history slider through the controller: back to the
middle wave alone, until word of its end reaches the event loop (held to
0.1 of a fresh growth), and back and started there, to the end of the run
(held to the share regrown plus 0.1), each the median of five pairs with a
fresh growth through a controller of its own. The script exits non-zero
when a row's outputs differ or a row is over its bound.

    bench/irg_animated_vs_flood.py [build/release/bin/bench_tools_irg]
"""

import sys

import numpy as np
from skimage.segmentation import flood

import benchlib

EDGE = 256


def volume():
    # The pattern of IrgAnimatedBench.cpp, indexed [z, y, x] (x fastest).
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    inside = (x * 7 + y * 13 + z * 3) % 16 != 0
    return np.where(inside, 100 + (x + y + z) % 20, 0).astype(np.int16)


def main():
    program = benchlib.find_bench("bench_tools_irg", sys.argv[1] if len(sys.argv) > 1 else None)
    entries = {e["name"].split("/")[0]: e for e in benchlib.run_benchmarks(program)}
    plain = entries["BM_IrgGrowthWithoutHandOver"]
    animated = entries["BM_IrgAnimatedGrowth"]

    image = volume()
    c = EDGE // 2
    seed = (c, c, c + 1)  # (z, y, x) of the benchmark's seed (c + 1, c, c)
    t_flood, region = benchlib.timed(lambda: flood((image >= 90) & (image <= 130), seed, connectivity=3))
    flat = np.flatnonzero(region.reshape(-1))
    checksum = float(np.sum(flat % 9 + 1))
    same = int(plain["region"]) == flat.size and plain["checksum"] == checksum

    if "error_message" in animated:
        print("animated growth:", animated["error_message"])
        return 1
    over = []

    def held(name, ratio, bound, equal=True):
        if benchlib.compare(name, ratio, bound, equal) and bound is not None and ratio > bound:
            over.append(name)

    print(f"animated / without hand-over: {animated['vs_no_handover']:.3f} "
          f"(median of pairs {animated['pair_ratio_min']:.3f}-{animated['pair_ratio_max']:.3f}, "
          f"fastest of each side {animated['fastest_ratio']:.3f}; {int(animated['waves'])} waves; "
          f"target at most 1.1)")
    held("animated/without_hand-over", animated["vs_no_handover"], 1.1)
    ok = benchlib.print_rows("", [
        ("growth without hand-over / flood", plain["seconds"], t_flood, same,
         f"limit 3.0; region of {flat.size} voxels; flood has no costs, waves or history", 3.0),
        ("animated growth / flood", animated["seconds"], t_flood, same, "reported beside, no target", None),
    ], peer="flood")
    if same and plain["seconds"] / t_flood > 3.0:
        over.append("growth_without_hand-over/flood")
    slider = entries.get("BM_IrgSliderBack")
    if slider is None or "error_message" in slider:
        print("slider back:", slider.get("error_message") if slider else "no result")
        held("slider_back", None, 0.1, False)
        held("slider_back+regrow", None, None, False)
    else:
        wave, regrown = int(slider["wave"]), slider["regrown"]
        limit = round(regrown + 0.1, 3)
        print(f"slider back to wave {wave} / growth: {slider['back_vs_growth']:.3f} "
              f"(limit 0.1; median of 5 pairs)")
        held("slider_back", slider["back_vs_growth"], 0.1)
        print(f"slider back to wave {wave} + regrow / growth: {slider['back_and_regrow_vs_growth']:.3f} "
              f"(limit {limit:g}: the {regrown:.1%} of the region regrown + 0.1; median of 5 pairs)")
        held("slider_back+regrow", slider["back_and_regrow_vs_growth"], limit)
    for name in over:
        print(f"error: {name} is over its bound")
    return 0 if ok and not over else 1


if __name__ == "__main__":
    sys.exit(main())
