#!/usr/bin/python3
"""Times threshold-to-mask, voxel counting and reverting a modality table
against numpy on the same data.

Runs bench_datasetops_queries (Google Benchmark, JSON output) and the same
jobs with numpy in this one run, checks that both sides give the same output
(voxel counts, and the checksums our program reports for the mask and the
reverted volume), and prints one ratio per job: our time divided by numpy's
(at most 1.0 means we are as fast or faster). A job whose outputs differ
gets no ratio and the script fails.

Both sides write the threshold mask into a target made before timing and
allocate the reverted volume; numpy works in float32 there. Our masks are
packed bits, so the mask jobs are also timed with numpy on packed bits.

    bench/threshold_vs_numpy.py build/opsq-rel/bin/bench_datasetops_queries
"""

import sys

import numpy as np

import benchlib

EDGE = 512
LOWER, UPPER = -200, 1500


def data():
    # The patterns of DatasetOpsQueriesBench.cpp, indexed [z, y, x] (x fastest).
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    image = (((x * 7 + y * 13 + z * 3) % 4096) - 1024).astype(np.int16)
    mask = np.ascontiguousarray((x + y + z) % 3 != 0)
    return image, mask


def numpy_jobs(image, mask):
    """job -> (what, function returning the output (voxels or a count), and
    for packed bits their unpacking for the check, not timed)."""
    above, below = np.empty(image.shape, bool), np.empty(image.shape, bool)
    packed_mask = np.packbits(mask, bitorder="little")
    ones = np.array([bin(v).count("1") for v in range(256)], dtype=np.uint8)
    per_byte = np.empty_like(packed_mask)
    lower, upper = np.int16(LOWER), np.int16(UPPER)
    intercept, slope = np.float32(-1024.0), np.float32(1.0)

    def threshold():
        np.greater_equal(image, lower, out=above)
        np.less_equal(image, upper, out=below)
        return np.logical_and(above, below, out=above)

    def packed_count():
        np.take(ones, packed_mask, out=per_byte, mode="clip")
        return int(per_byte.sum(dtype=np.int64))

    def revert():
        return benchlib.revert_modality_int16(image, slope, intercept)

    return {
        "BM_ThresholdInt16": ("(v >= lo) & (v <= hi) into bool targets, out=", threshold, None),
        "BM_ThresholdInt16/packed": ("the same, then np.packbits (allocates)",
                                     lambda: np.packbits(threshold(), bitorder="little"),
                                     lambda p: np.unpackbits(p, bitorder="little")),
        "BM_CountNonZeroBool": ("np.count_nonzero, bool bytes", lambda: int(np.count_nonzero(mask)), None),
        "BM_CountNonZeroBool/packed": ("bits per packed byte by table, summed", packed_count, None),
        "BM_CountNonZeroInt16": ("np.count_nonzero", lambda: int(np.count_nonzero(image)), None),
        "BM_RevertModalityLutInt16": ("ceil((v + 1024) / 1 - 0.5) in float32, new int16", revert, None),
    }


def main():
    binary = benchlib.find_bench("bench_datasetops_queries", sys.argv[1] if len(sys.argv) > 1 else None)
    ours = benchlib.entries_by_job(benchlib.run_benchmarks(binary))
    rows = []
    for job, (what, fn, unpack) in numpy_jobs(*data()).items():
        mine = ours[job.split("/")[0]]
        t, result = benchlib.timed(fn, repeats=3 if "Revert" in job else 5)
        if unpack is not None:
            result = unpack(result)
        if isinstance(result, int):
            same = int(round(mine.get("count", mine.get("marked", -1)))) == result
        else:
            same = benchlib.checksum_agrees(mine, result)
        rows.append((job, mine["seconds"], t, same, what))
    ok = benchlib.print_rows("numpy job", rows, "numpy")
    if "BM_Memcpy" in ours:
        print(f"{'(memcpy of 256 MiB)':34} {ours['BM_Memcpy']['seconds'] * 1e3:9.2f}")
    if "BM_NewInt16Dataset" in ours:
        print(f"{'(new 512^3 int16 dataset)':34} {ours['BM_NewInt16Dataset']['seconds'] * 1e3:9.2f}")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
