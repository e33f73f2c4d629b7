#!/usr/bin/python3
"""Times the typed dataset operations against numpy on the same data.

Runs bench_datasetops (Google Benchmark, JSON output) and the same jobs with
numpy in this one run, and prints one ratio per job: our time divided by
numpy's (at most 1.0 means we are as fast or faster).

Both sides reuse their targets for the mask and cast jobs and allocate for
the modality table (which returns a new dataset); numpy works in float32
there. Our masks are packed bits, so the mask jobs are also timed with numpy
on packed bytes (np.packbits, bitwise ops with out=): the honest limit.

    bench/datasetops_vs_numpy.py [path/to/bench_datasetops]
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
    packed_a, packed_b = np.packbits(mask_a, bitorder="little"), np.packbits(mask_b, bitorder="little")
    out_packed = np.empty_like(packed_a)
    out_float = np.empty(image.shape, np.float32)
    one, offset, half = np.float32(1.0), np.float32(-1024.0), np.float32(0.5)
    # The packed forms must give the byte forms' voxels.
    np.bitwise_and(packed_a, packed_b, out=out_packed)
    if not np.array_equal(np.unpackbits(out_packed, bitorder="little").view(bool), (mask_a & mask_b).reshape(-1)):
        sys.exit("packed and byte masks differ")
    return {
        "BM_MaskAnd": best_of(lambda: np.logical_and(mask_a, mask_b, out=out_bool)),
        "BM_MaskOr": best_of(lambda: np.logical_or(mask_a, mask_b, out=out_bool)),
        "BM_MaskNot": best_of(lambda: np.logical_not(mask_a, out=out_bool)),
        "BM_MaskAnd packed": best_of(lambda: np.bitwise_and(packed_a, packed_b, out=out_packed)),
        "BM_MaskOr packed": best_of(lambda: np.bitwise_or(packed_a, packed_b, out=out_packed)),
        "BM_MaskNot packed": best_of(lambda: np.invert(packed_a, out=out_packed)),
        "BM_CastInt16ToFloat": best_of(lambda: np.copyto(out_float, image)),
        "BM_ModalityLutInt16": best_of(
            lambda: np.floor(image * one + offset + half).astype(np.int16)),
        "BM_RegionHistogram": best_of(
            lambda: np.histogram(image[mask_a], bins=256, range=(lo, hi)), repeats=3),
    }


def our_times(binary):
    names = "BM_MaskAnd/|BM_MaskOr/|BM_MaskNot/|BM_CastInt16ToFloat|BM_ModalityLutInt16|BM_RegionHistogram|BM_Memcpy"
    return {b["name"].split("/")[0]: b["seconds"] for b in benchlib.run_benchmarks(binary, ["--benchmark_filter=" + names])}


def main():
    ours = our_times(benchlib.find_bench("bench_datasetops", sys.argv[1] if len(sys.argv) > 1 else None))
    theirs = numpy_times()
    print(f"{'job':24} {'ours ms':>10} {'numpy ms':>10} {'ratio':>7}")
    for job, t in theirs.items():
        mine = ours.get(job.split(" ")[0])
        if mine is not None:
            print(f"{job:24} {mine * 1e3:10.2f} {t * 1e3:10.2f} {mine / t:7.3f}")
    if "BM_Memcpy" in ours:
        print(f"{'(memcpy of 256 MiB)':24} {ours['BM_Memcpy'] * 1e3:10.2f}")


if __name__ == "__main__":
    main()
