#!/usr/bin/python3
"""Times the structure trees' size count (non-zero voxels of a 512^3 uint8
mask) against numpy.count_nonzero on the same pattern, in one run.

Runs bench_structuretrees (Google Benchmark, JSON output), counts the same
mask with numpy, checks that both counts are equal, and only then prints the
ratio: our time divided by numpy's (at most 1.0 means we are as fast or
faster). Differing counts give no ratio and the script fails.

    bench/structure_size_vs_numpy.py [build/release/bin/bench_structuretrees]
"""

import sys

import numpy as np

import benchlib

EDGE = 512


def data():
    # The pattern of StructureSizeBench.cpp, indexed [z, y, x] (x fastest).
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    return np.ascontiguousarray(((x + 2 * y + 3 * z) % 5 < 2).astype(np.uint8))


def main():
    binary = benchlib.find_bench("bench_structuretrees", sys.argv[1] if len(sys.argv) > 1 else None)
    # Both sides: the best of ten single calls.
    runs = [b for b in benchlib.run_benchmarks(binary) if b.get("run_type", "iteration") == "iteration"]
    mine = min((b for b in runs if b["name"].startswith("BM_StructureSizeUint8")), key=lambda b: b["seconds"])
    mask = data()
    t, count = benchlib.timed(lambda: int(np.count_nonzero(mask)), repeats=10)
    same = int(round(mine["count"])) == count
    ok = benchlib.print_rows("numpy job", [("BM_StructureSizeUint8", mine["seconds"], t, same,
                                            "np.count_nonzero, uint8")], "numpy")
    print(f"counts: ours {int(round(mine['count']))}, numpy {count}")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
