#!/usr/bin/python3
"""Times the typed dataset operations against numpy on the same data.

Runs bench_datasetops (Google Benchmark, JSON output) and the same jobs with
numpy in this one run, checks that both sides computed the same output (the
checksum our program reports against numpy's result) and prints one ratio per
job: our time divided by numpy's (at most 1.0 means we are as fast or
faster). A job whose outputs differ gets no ratio and the script fails.

Both sides reuse their targets for the mask and cast jobs and for the
modality table applied into an int16 target, and allocate where ours returns
a new dataset (the modality table applied without a target, and reverted:
that job comes from bench_datasetops_queries, on the same image). numpy works
in float32 for the modality tables, in place on its one temporary, which is
made before timing where ours reuses a target. Our masks are packed bits, so the mask
jobs are also timed with numpy on packed bytes (np.packbits, bitwise ops with
out=): the honest limit. Both sides' masks lie on huge pages: numpy advises
them for arrays of several MiB, and our program's masks (inputs and the
result, made before timing as numpy's out= array is) get the advice voxel
memory gives every other voxel type. numpy runs the mask jobs on one
thread; ours splits packed masks past the caches (from 8 MiB of words on)
over up to four, as it does on a user's machine.

Both sides are timed alike: ours by Google Benchmark as the mean over calls
for at least half a second, three times, the best of those kept; numpy's
jobs the same way here, after one call untimed (as ours makes its target
and touches its pages first). A job of a millisecond or less swings by a
third between single calls on a busy machine, so numpy's best single call
against our mean would set its luckiest call against our typical one. The
region histogram is numpy's bincount of the masked values, folded into our
256 bins through a table of the values' bins.

    bench/datasetops_vs_numpy.py [path/to/bench_datasetops [path/to/bench_datasetops_queries]]
"""

import sys
import time

import numpy as np

import benchlib

EDGE = 512


# Google Benchmark's default least time per run, and the runs both sides make.
RUN_SECONDS = 0.5
RUNS = 3


def best_of(fn, runs=RUNS):
    """Best over `runs` runs of the mean wall time of fn() in seconds, each
    run as many calls as fill RUN_SECONDS (at least one), as Google Benchmark
    times ours; and the last call's result."""
    result = fn()
    best = float("inf")
    for _ in range(runs):
        calls, start = 0, time.perf_counter()
        while True:
            result = fn()
            calls += 1
            elapsed = time.perf_counter() - start
            if elapsed >= RUN_SECONDS:
                break
        best = min(best, elapsed / calls)
    return best, result


def ours_by_job(entries):
    """Our entries by job, each the run of least real time among the repetitions."""
    best = {}
    for b in entries:
        if b.get("run_type", "iteration") != "iteration":
            continue
        job = b["name"].split("/")[0]
        if job not in best or b["seconds"] < best[job]["seconds"]:
            best[job] = b
    return best


def data():
    # The patterns of DatasetOpsBench.cpp, indexed [z, y, x] (x fastest).
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    image = (((x * 7 + y * 13 + z * 3) % 4096) - 1024).astype(np.int16)
    mask_a = (x + y + z) % 3 != 0
    mask_b = (x * y + z) % 5 < 3
    return image, np.ascontiguousarray(mask_a), np.ascontiguousarray(mask_b)


def numpy_jobs(image, mask_a, mask_b):
    """job -> (what, function returning the output in voxel order)."""
    mn, mx = int(image.min()), int(image.max())
    table = benchlib.quantised_bins(mn, mx)
    out_bool = np.empty_like(mask_a)
    packed_a, packed_b = np.packbits(mask_a, bitorder="little"), np.packbits(mask_b, bitorder="little")
    out_packed = np.empty_like(packed_a)
    out_float = np.empty(image.shape, np.float32)
    modality_float, modality_out = np.empty(image.shape, np.float32), np.empty(image.shape, np.int16)
    one, offset, half = np.float32(1.0), np.float32(-1024.0), np.float32(0.5)
    intercept = np.float32(-1024.0)

    def unpacked(p):
        return np.unpackbits(p, bitorder="little").view(bool)

    def modality():
        t = np.multiply(image, one, dtype=np.float32)
        np.add(t, offset, out=t)
        np.add(t, half, out=t)
        np.floor(t, out=t)
        return t.astype(np.int16)

    def modality_into():
        np.multiply(image, one, out=modality_float, dtype=np.float32)
        np.add(modality_float, offset, out=modality_float)
        np.add(modality_float, half, out=modality_float)
        np.floor(modality_float, out=modality_float)
        np.copyto(modality_out, modality_float, casting="unsafe")
        return modality_out

    def revert():
        return benchlib.revert_modality_int16(image, one, intercept)

    def histogram():
        counts = np.bincount(image[mask_a] - np.int16(mn), minlength=table.size)
        return np.bincount(table, weights=counts, minlength=256)

    return {
        "BM_MaskAnd": ("np.logical_and(a, b, out=), bool bytes",
                       lambda: np.logical_and(mask_a, mask_b, out=out_bool), None),
        "BM_MaskOr": ("np.logical_or(a, b, out=), bool bytes",
                      lambda: np.logical_or(mask_a, mask_b, out=out_bool), None),
        "BM_MaskNot": ("np.logical_not(a, out=), bool bytes", lambda: np.logical_not(mask_a, out=out_bool), None),
        "BM_MaskAnd packed": ("np.bitwise_and on packed bits, out=",
                              lambda: np.bitwise_and(packed_a, packed_b, out=out_packed), unpacked),
        "BM_MaskOr packed": ("np.bitwise_or on packed bits, out=",
                             lambda: np.bitwise_or(packed_a, packed_b, out=out_packed), unpacked),
        "BM_MaskNot packed": ("np.invert on packed bits, out=",
                              lambda: np.invert(packed_a, out=out_packed), unpacked),
        "BM_CastInt16ToFloat": ("np.copyto(float32 target, int16)", lambda: np.copyto(out_float, image) or out_float,
                                None),
        "BM_ModalityLutInt16": ("floor(v * 1 - 1024 + 0.5) in float32, new int16", modality, None),
        "BM_ModalityLutInt16Into": ("the same in a float32 made before, into an int16 target", modality_into,
                                    None),
        "BM_RevertModalityLutInt16": ("ceil((v + 1024) / 1 - 0.5) in float32, new int16", revert, None),
        "BM_RegionHistogram": ("np.bincount of masked values, 256 bins", histogram, None),
    }


def main():
    program = benchlib.find_bench("bench_datasetops", sys.argv[1] if len(sys.argv) > 1 else None)
    queries = benchlib.find_bench("bench_datasetops_queries", sys.argv[2] if len(sys.argv) > 2 else None)
    names = "BM_MaskAnd/|BM_MaskOr/|BM_MaskNot/|BM_CastInt16ToFloat|BM_ModalityLutInt16|BM_RegionHistogram|BM_Memcpy"
    runs = "--benchmark_repetitions=%d" % RUNS
    ours = ours_by_job(benchlib.run_benchmarks(program, ["--benchmark_filter=" + names, runs]))
    revert = benchlib.run_benchmarks(queries, ["--benchmark_filter=BM_RevertModalityLutInt16", runs])
    ours.update(ours_by_job(revert))
    rows = []
    for job, (what, fn, unpack) in numpy_jobs(*data()).items():
        t, result = best_of(fn)
        if unpack is not None:
            result = unpack(result)
        mine = ours[job.split(" ")[0]]
        rows.append((job, mine["seconds"], t, benchlib.checksum_agrees(mine, result), what))
    ok = benchlib.print_rows("numpy job", rows, "numpy")
    if "BM_Memcpy" in ours:
        print(f"{'(memcpy of 256 MiB)':34} {ours['BM_Memcpy']['seconds'] * 1e3:9.2f}")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
