#!/usr/bin/python3
"""Times writing a tool's 512^3 bool mask into a structure (crop to the box of
its content, copy to uint8) against scipy.ndimage.find_objects plus a numpy
uint8 copy of that box, in one run.

Runs bench_mask_result (Google Benchmark, JSON output), does the same with
scipy and numpy on the same ball, checks that the boxes and the weighted
checksums of both outputs are equal, and only then prints the ratio: our time
divided by the peer's (at most 1.0 means we are as fast or faster).

    bench/mask_result_vs_scipy.py [build/release/bin/bench_mask_result]
"""

import sys

import numpy as np
from scipy import ndimage

import benchlib

EDGE = 512


def data():
    # The ball of MaskResultBench.cpp, indexed [z, y, x] (x fastest).
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    return np.ascontiguousarray((x - 250) ** 2 + (y - 270) ** 2 + (z - 230) ** 2 <= 150 ** 2)


def peer(mask):
    # find_objects takes integer labels: the bool array seen as bytes, no copy.
    box = ndimage.find_objects(mask.view(np.uint8))[0]
    return box, np.ascontiguousarray(mask[box], dtype=np.uint8)


def main():
    binary = benchlib.find_bench("bench_mask_result", sys.argv[1] if len(sys.argv) > 1 else None)
    ours = benchlib.entries_by_job(benchlib.run_benchmarks(binary))
    mask = data()
    t, (box, out) = benchlib.timed(lambda: peer(mask), repeats=5)
    mine = ours["BM_MaskResultCropToUint8"]
    same_box = [mine["x0"], mine["y0"], mine["z0"], mine["nx"], mine["ny"], mine["nz"]] == [
        box[2].start, box[1].start, box[0].start, out.shape[2], out.shape[1], out.shape[0]]
    same = same_box and benchlib.checksum_agrees(mine, out)
    ok = benchlib.print_rows("scipy job", [("BM_MaskResultCropToUint8", mine["seconds"], t, same,
                                            "find_objects + uint8 box copy")], "scipy")
    print(f"box: ours {[int(mine[k]) for k in ('x0', 'y0', 'z0', 'nx', 'ny', 'nz')]}, "
          f"scipy {[box[2].start, box[1].start, box[0].start, out.shape[2], out.shape[1], out.shape[0]]}")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
