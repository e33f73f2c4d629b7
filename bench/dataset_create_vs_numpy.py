#!/usr/bin/python3
"""Times creating a 512^3 int16 dataset and writing every voxel against
numpy.zeros plus the same write, and numpy.full, in the same run. Ours writes
through the program's fill, whose pieces run on every core (numpy's fill
runs on one) and so also take the fresh pages' faults side by side.

Both sides allocate a fresh block each round and free it after; each side
reports its best of seven rounds. The sums of
every 4097th voxel must agree before the ratio (ours / numpy, at most 1.0
means as fast or faster) is printed.

    bench/dataset_create_vs_numpy.py [path/to/bench_dataset_images]
"""

import sys

import numpy as np

import benchlib

EDGE = 512
VALUE = -7


def sample_sum(a):
    return int(a.reshape(-1)[::4097].sum(dtype=np.int64))


def numpy_zeros_job():
    a = np.zeros((EDGE, EDGE, EDGE), np.int16)
    a.fill(VALUE)
    return sample_sum(a)


def numpy_full_job():
    # The honest limit: no zero fill at all before the write.
    return sample_sum(np.full((EDGE, EDGE, EDGE), VALUE, np.int16))


def main():
    binary = benchlib.find_bench("bench_dataset_images", sys.argv[1] if len(sys.argv) > 1 else None)
    # Best of seven on both sides: a mean would count the machine's noise against us only.
    runs = [b for b in benchlib.run_benchmarks(binary, ["--benchmark_filter=BM_CreateWriteInt16$",
                                                        "--benchmark_repetitions=7"])
            if b.get("run_type", "iteration") == "iteration"]
    b = min(runs, key=lambda r: r["seconds"])
    print(f"{'job':34s} {'ours ms':>9s} {'numpy ms':>9s} {'ratio':>6s}")
    for label, job in (("zeros+fill 512^3 int16", numpy_zeros_job), ("full 512^3 int16", numpy_full_job)):
        numpy_seconds, numpy_sum = benchlib.timed(job, repeats=7)
        if int(round(b["sampleSum"])) != numpy_sum:
            benchlib.compare(label, None, 1.0, False)
            sys.exit(f"outputs differ: ours {b['sampleSum']}, numpy {numpy_sum}")
        print(f"{label:34s} {b['seconds'] * 1e3:9.1f} {numpy_seconds * 1e3:9.1f} "
              f"{b['seconds'] / numpy_seconds:6.2f}")
        benchlib.compare(label, b["seconds"] / numpy_seconds, 1.0)


if __name__ == "__main__":
    main()
