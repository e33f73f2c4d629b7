#!/usr/bin/python3
"""Times making a new 512^3 float volume with every voxel 100, as "Create
Dataset" does, against numpy.full, in the same run.

Both sides allocate a fresh block each round and free it after; the rounds
alternate between the sides and each reports its best of seven. The sums of every 4097th voxel must agree
before the ratio (ours / numpy; at most 1.0 means as fast or faster) is
printed.

    bench/new_dataset_fill_vs_numpy.py [path/to/bench_new_dataset]
"""

import sys

import numpy as np

import benchlib

EDGE = 512
VALUE = 100.0


def numpy_full_job():
    a = np.full((EDGE, EDGE, EDGE), VALUE, np.float32)
    return float(a.reshape(-1)[::4097].sum(dtype=np.float64))


def main():
    binary = benchlib.find_bench("bench_new_dataset", sys.argv[1] if len(sys.argv) > 1 else None)
    # Rounds alternate between the two sides, so that a busy machine weighs
    # on both alike; each side reports its best of seven single rounds.
    ours, numpy_seconds, numpy_sum = None, float("inf"), None
    for _ in range(7):
        for b in benchlib.run_benchmarks(binary, ["--benchmark_filter=BM_NewFloatVolumeFilled"]):
            if b.get("run_type", "iteration") == "iteration" and (ours is None or b["seconds"] < ours["seconds"]):
                ours = b
        seconds, numpy_sum = benchlib.timed(numpy_full_job, repeats=1)
        numpy_seconds = min(numpy_seconds, seconds)
    if ours["sampleSum"] != numpy_sum:
        benchlib.compare("new_float_volume_filled", None, 1.0, False)
        sys.exit(f"outputs differ: ours {ours['sampleSum']}, numpy {numpy_sum}")
    print(f"{'job':34s} {'ours ms':>9s} {'numpy ms':>9s} {'ratio':>6s}")
    print(f"{'new 512^3 float filled with 100':34s} {ours['seconds'] * 1e3:9.1f} {numpy_seconds * 1e3:9.1f} "
          f"{ours['seconds'] / numpy_seconds:6.2f}")
    benchlib.compare("new_float_volume_filled", ours["seconds"] / numpy_seconds, 1.0)


if __name__ == "__main__":
    main()
