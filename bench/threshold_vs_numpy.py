#!/usr/bin/python3
"""Times threshold-to-mask and voxel counting against numpy on the same data.

Runs bench_datasetops_queries (Google Benchmark, JSON output) and the same
jobs with numpy in this one run, checks that both sides found the same voxel
counts, and prints one ratio per job: our time divided by numpy's (at most
1.0 means we are as fast or faster).

    bench/threshold_vs_numpy.py build/opsq-rel/bin/bench_datasetops_queries
"""

import sys

import numpy as np

import benchlib

EDGE = 512
LOWER, UPPER = -200, 1500


def best_of(fn, repeats=5):
    return benchlib.best_of(fn, repeats)


def data():
    # The patterns of DatasetOpsQueriesBench.cpp, indexed [z, y, x] (x fastest).
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    image = (((x * 7 + y * 13 + z * 3) % 4096) - 1024).astype(np.int16)
    mask = np.ascontiguousarray((x + y + z) % 3 != 0)
    return image, mask


def numpy_jobs():
    image, mask = data()
    jobs = {
        "BM_ThresholdInt16": (lambda: (image >= LOWER) & (image <= UPPER),
                              lambda r: int(np.count_nonzero(r))),
        "BM_CountNonZeroBool": (lambda: np.count_nonzero(mask), int),
        "BM_CountNonZeroInt16": (lambda: np.count_nonzero(image), int),
        "BM_RevertModalityLutInt16": (
            lambda: np.clip(np.ceil((image - -1024.0) / 1.0 - 0.5), -32768, 32767).astype(np.int16),
            None),
    }
    times, counts = {}, {}
    for name, (job, count) in jobs.items():
        times[name] = best_of(job, repeats=3 if "Revert" in name else 5)
        if count:
            counts[name] = count(job())
    return times, counts


def our_jobs(binary):
    times, counts = {}, {}
    for b in benchlib.run_benchmarks(binary):
        name = b["name"].split("/")[0]
        times[name] = b["seconds"]
        for key in ("marked", "count"):
            if key in b:
                counts[name] = int(round(b[key]))
    return times, counts


def main():
    binary = benchlib.find_bench("bench_datasetops_queries", sys.argv[1] if len(sys.argv) > 1 else None)
    ours, our_counts = our_jobs(binary)
    theirs, their_counts = numpy_jobs()
    print(f"{'job':28} {'ours ms':>10} {'numpy ms':>10} {'ratio':>7}  check")
    failed = False
    for job, t in theirs.items():
        if job not in ours:
            continue
        check = ""
        if job in their_counts:
            same = our_counts.get(job) == their_counts[job]
            failed |= not same
            check = f"{their_counts[job]} voxels {'same' if same else 'DIFFERENT: ours ' + str(our_counts.get(job))}"
        print(f"{job:28} {ours[job] * 1e3:10.2f} {t * 1e3:10.2f} {ours[job] / t:7.3f}  {check}")
    if "BM_Memcpy" in ours:
        print(f"{'(memcpy of 256 MiB)':28} {ours['BM_Memcpy'] * 1e3:10.2f}")
    if "BM_NewInt16Dataset" in ours:
        print(f"{'(new 512^3 int16 dataset)':28} {ours['BM_NewInt16Dataset'] * 1e3:10.2f}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
