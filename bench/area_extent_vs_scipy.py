#!/usr/bin/python3
"""Runs bench_actors_area_extent and prints, from the same run, the largest
extent of a 10,000-point polygon by our hull and rotating calipers against
the maximum of scipy.spatial.distance.pdist on the same points. The two
extents must agree before the ratio (ours / scipy) is printed.

Usage (after a Release build, e.g. scripts/bench.sh or build/release):
    /usr/bin/python3 bench/area_extent_vs_scipy.py [--bench PATH] [--repetitions N]

pdist keeps all 50 million distances: about 400 MB for a moment.
"""

import argparse
import sys

import numpy as np
from scipy.spatial.distance import pdist

import benchlib

POINTS = 10000


def polygon_points():
    """The benchmark's points: the same integer sequence, the same divisions."""
    state = 12345
    xyz = np.empty((POINTS, 3))
    for i in range(POINTS):
        coords = []
        for _ in range(2):
            state = (state * 6364136223846793005 + 1442695040888963407) % (1 << 63)
            coords.append(float((state >> 33) % 20000) / 10.0)
        x, y = coords
        xyz[i] = (x, y, 0.5 * x + 0.25 * y)
    return xyz


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench")
    parser.add_argument("--repetitions", type=int, default=3)
    args = parser.parse_args()
    bench = benchlib.find_bench("bench_actors_area_extent", args.bench)
    runs = benchlib.run_benchmarks(bench, ["--benchmark_repetitions=%d" % args.repetitions,
                                           "--benchmark_counters_tabular=false"])
    ours_time, ours = None, None
    for b in runs:
        if b.get("run_type", "iteration") != "iteration":
            continue
        ours_time = b["seconds"] if ours_time is None else min(ours_time, b["seconds"])
        ours = b["extent"]
    points = polygon_points()
    scipy_time, distances = benchlib.timed(lambda: pdist(points), repeats=args.repetitions)
    theirs = float(distances.max())
    # pdist's maximum taken after the distances, timed with them.
    scipy_time += benchlib.best_of(lambda: distances.max(), repeats=args.repetitions)
    if abs(ours - theirs) > 1e-12 * theirs:
        print("largest extent: ours %.15g, scipy %.15g: NOT EQUAL" % (ours, theirs))
        benchlib.compare("largest_extent", None, 1.0, False)
        sys.exit(1)
    print("largest extent of %d polygon points: %.12g mm" % (POINTS, ours))
    print("  ours (hull, rotating calipers) %.3f ms, scipy pdist + max %.1f ms, ratio %.4f" % (
        ours_time * 1e3, scipy_time * 1e3, ours_time / scipy_time))
    benchlib.compare("largest_extent", ours_time / scipy_time, 1.0)
    sys.exit(0)


if __name__ == "__main__":
    main()
