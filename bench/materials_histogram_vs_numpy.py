#!/usr/bin/python3
"""Times the histogram editor's bars against numpy.histogram on the same sample.

Runs bench_materials_histogram (Google Benchmark, JSON output) and, in the same
run, numpy.histogram with 100 bins over (min, max + 1) of the voxels the editor
samples (every 16th along each axis of the 512^3 int16 volume of
WindowLevelBench.cpp). The 100 counts must be equal before the ratio (our time
divided by numpy's) is printed. The redraw while dragging is printed beside
the 16 ms frame budget.

    bench/materials_histogram_vs_numpy.py build/release/bin/bench_materials_histogram
"""

import sys

import numpy as np

import benchlib
import window_level_vs_numpy as wl

BINS = 100


def main():
    binary = benchlib.find_bench("bench_materials_histogram", sys.argv[1] if len(sys.argv) > 1 else None)
    entries = benchlib.entries_by_job(benchlib.run_benchmarks(binary))
    v = wl.volume()
    mn, mx = float(v.min()), float(v.max())
    stride = wl.STRIDE

    def job():
        sample = v[::stride, ::stride, ::stride]
        return np.histogram(sample, bins=BINS, range=(mn, mx + 1))[0]

    t, counts = benchlib.timed(job, repeats=5)
    ours = entries["BM_EditorHistogram"]
    mine = [int(ours.get(f"c{i}", -1)) for i in range(BINS)]
    same = mine == [int(c) for c in counts]
    print(f"{'job':30} {'ours ms':>9} {'numpy ms':>9} {'ratio':>7}  counts")
    ratio = f"{ours['seconds'] / t:7.3f}" if same else "      -"
    diff = "" if same else f" DIFFERENT at bins {[i for i in range(BINS) if mine[i] != counts[i]][:10]}"
    print(f"{'BM_EditorHistogram':30} {ours['seconds'] * 1e3:9.3f} {t * 1e3:9.3f} {ratio}  "
          f"{'same' if same else 'DIFFERENT'}{diff}")
    benchlib.compare("BM_EditorHistogram", ours["seconds"] / t, 1.0, same)
    redraw = entries.get("BM_EditorRedrawWhileDragging")
    if redraw:
        print(f"{'BM_EditorRedrawWhileDragging':30} {redraw['seconds'] * 1e3:9.3f} {'(budget 16 ms)':>17}")
        benchlib.compare("BM_EditorRedrawWhileDragging/budget_16ms", redraw["seconds"] / 0.016, 1.0)
    sys.exit(0 if same else 1)


if __name__ == "__main__":
    main()
