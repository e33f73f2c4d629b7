#!/usr/bin/python3
"""Times the slice-wise two-sided 2D distance transform of bench_algorithm
against scipy.ndimage.distance_transform_edt on the same 512 x 512 x 200 mask
in the same run, both single-threaded, and prints our time divided by scipy's.

The benchmark program writes the mask it uses and its own result; scipy does
the same job per x-y slice (distance to the other class, negative inside,
stored as float32), and the two maps must agree within 1e-3 before the ratio
is printed. Both sides write into a target made once (scipy through
distances= and out=).

Usage (after a Release build, e.g. VORL_BENCH_BUILD_DIR=build/algo-rel scripts/bench.sh):
    /usr/bin/python3 bench/distance_transform_vs_scipy.py [--bench build/algo-rel/bin/bench_algorithm]
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
from scipy import ndimage

import benchlib

NX, NY, NZ = 512, 512, 200
BENCH_NAME = "BM_DistanceTransformVolume<unsigned char>/plane:2"


def find_bench(explicit):
    return benchlib.find_bench("bench_algorithm", explicit)


def run_ours(bench, folder, repetitions):
    mask_file = os.path.join(folder, "mask.raw")
    result_file = os.path.join(folder, "ours.raw")
    json_file = os.path.join(folder, "ours.json")
    env = dict(os.environ, VORL_DT_MASK_FILE=mask_file, VORL_DT_RESULT_FILE=result_file)
    subprocess.run(
        [bench, "--benchmark_filter=^" + BENCH_NAME,
         "--benchmark_repetitions=%d" % repetitions, "--benchmark_format=json",
         "--benchmark_out=" + json_file, "--benchmark_out_format=json"],
        env=env, check=True, stdout=subprocess.DEVNULL)
    with open(json_file) as f:
        runs = [b for b in json.load(f)["benchmarks"]
                if b.get("run_type", "iteration") == "iteration" and b["name"].startswith(BENCH_NAME)]
    if not runs:
        sys.exit("no result for " + BENCH_NAME)
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    best = min(b["real_time"] * scale[b["time_unit"]] for b in runs)
    mask = np.fromfile(mask_file, dtype=np.uint8).reshape(NZ, NY, NX).astype(bool)
    ours = np.fromfile(result_file, dtype=np.float32).reshape(NZ, NY, NX)
    return best, mask, ours


class ScipyTwoSided:
    """The per-slice job into a float32 target made once, as ours writes into
    a kept target; scipy's own outputs are given through distances=."""

    def __init__(self, shape):
        self.out = np.empty(shape, dtype=np.float32)
        self.outside, self.inside = np.empty(shape[1:]), np.empty(shape[1:])
        self.inverse = np.empty(shape[1:], dtype=bool)

    def __call__(self, mask):
        for z in range(mask.shape[0]):
            m = mask[z]
            np.logical_not(m, out=self.inverse)
            ndimage.distance_transform_edt(self.inverse, distances=self.outside)
            ndimage.distance_transform_edt(m, distances=self.inside)
            np.subtract(self.outside, self.inside, out=self.out[z])
        return self.out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bench", help="path of bench_algorithm (Release build)")
    parser.add_argument("--repetitions", type=int, default=3)
    args = parser.parse_args()
    bench = find_bench(args.bench)

    with tempfile.TemporaryDirectory() as folder:
        ours_time, mask, ours = run_ours(bench, folder, args.repetitions)

    for z in range(NZ):
        if mask[z].all() or not mask[z].any():
            sys.exit("slice %d holds one class only; scipy has no distance there" % z)

    scipy_two_sided = ScipyTwoSided(mask.shape)
    scipy_time = float("inf")
    for _ in range(args.repetitions):
        start = time.perf_counter()
        reference = scipy_two_sided(mask)
        scipy_time = min(scipy_time, time.perf_counter() - start)

    difference = float(np.max(np.abs(ours.astype(np.float64) - reference)))
    print("mask %d x %d x %d, %.1f %% inside" % (NX, NY, NZ, 100.0 * mask.mean()))
    print("ours (bench_algorithm, x-y slices):   %8.1f ms" % (ours_time * 1e3))
    print("scipy distance_transform_edt/slice:   %8.1f ms  (scipy %s)" %
          (scipy_time * 1e3, __import__("scipy").__version__))
    print("largest difference of the two maps:   %g (at most 1e-3 asked)" % difference)
    if difference >= 1e-3:
        print("OUTPUTS DIFFERENT: no ratio")
        benchlib.compare("distance_map_per_slice", None, 1.0, False)
        return 1
    print("ratio ours / scipy:                   %.3f" % (ours_time / scipy_time))
    benchlib.compare("distance_map_per_slice", ours_time / scipy_time, 1.0)
    return 0


if __name__ == "__main__":
    sys.exit(main())
