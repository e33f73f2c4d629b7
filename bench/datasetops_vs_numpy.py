#!/usr/bin/python3
"""Times the typed dataset operations against numpy on the same data.

Runs bench_datasetops (Google Benchmark, JSON output) and the same jobs with
numpy in this one run, and prints one ratio per job: our time divided by
numpy's (at most 1.0 means we are as fast or faster).

    bench/datasetops_vs_numpy.py build/ops1-rel/bin/bench_datasetops
"""

import sys

import numpy as np

import benchlib

EDGE = 512


def best_of(fn, repeats=5):
    return benchlib.best_of(fn, repeats)


def data():
    # The patterns of DatasetOpsBench.cpp, indexed [z, y, x] (x fastest).
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    image = (((x * 7 + y * 13 + z * 3) % 4096) - 1024).astype(np.int16)
    mask_a = (x + y + z) % 3 != 0
    mask_b = (x * y + z) % 5 < 3
    return image, np.ascontiguousarray(mask_a), np.ascontiguousarray(mask_b)


def numpy_times():
    image, mask_a, mask_b = data()
    lo, hi = float(image.min()), float(image.max())
    out_bool = np.empty_like(mask_a)
    return {
        "BM_MaskAnd": best_of(lambda: np.logical_and(mask_a, mask_b, out=out_bool)),
        "BM_MaskOr": best_of(lambda: np.logical_or(mask_a, mask_b, out=out_bool)),
        "BM_MaskNot": best_of(lambda: np.logical_not(mask_a, out=out_bool)),
        "BM_CastInt16ToFloat": best_of(lambda: image.astype(np.float32)),
        "BM_ModalityLutInt16": best_of(
            lambda: np.floor(image * 1.0 - 1024.0 + 0.5).astype(np.int16)),
        "BM_RegionHistogram": best_of(
            lambda: np.histogram(image[mask_a], bins=256, range=(lo, hi)), repeats=3),
    }


def our_times(binary):
    names = "BM_MaskAnd/|BM_MaskOr/|BM_MaskNot/|BM_CastInt16ToFloat|BM_ModalityLutInt16|BM_RegionHistogram|BM_Memcpy"
    return {b["name"].split("/")[0]: b["seconds"] for b in benchlib.run_benchmarks(binary, ["--benchmark_filter=" + names])}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    ours = our_times(sys.argv[1])
    theirs = numpy_times()
    print(f"{'job':24} {'ours ms':>10} {'numpy ms':>10} {'ratio':>7}")
    for job, t in theirs.items():
        if job in ours:
            print(f"{job:24} {ours[job] * 1e3:10.2f} {t * 1e3:10.2f} {ours[job] / t:7.3f}")
    if "BM_Memcpy" in ours:
        print(f"{'(memcpy of 256 MiB)':24} {ours['BM_Memcpy'] * 1e3:10.2f}")


if __name__ == "__main__":
    main()
