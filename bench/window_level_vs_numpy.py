#!/usr/bin/python3
"""Times the automatic window/level estimate against numpy on the same volume.

Runs bench_widgets_window_level (Google Benchmark, JSON output) and the same
estimate with numpy in this one run: np.min and np.max when the range is not
known yet, and a 100-bin histogram over the voxels our histogram samples
(every 16th along each axis of a 512^3 volume): np.bincount of the integer
values, folded into the bins through a table (quicker than np.histogram). Both sides must propose the
same window, level and flag; then one ratio per job is printed: our time
divided by numpy's.

    bench/window_level_vs_numpy.py build/release/bin/bench_widgets_window_level
"""

import sys

import numpy as np

import benchlib

EDGE = 512
BINS = 100
STRIDE = max(1, EDGE ** 3 // 8000000)
SLOPE, INTERCEPT = 1.0, -1024.0


def volume():
    # The pattern of WindowLevelBench.cpp, indexed [z, y, x] (x fastest).
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    dx, dy = x - 256, y - 256
    r2 = dx * dx + dy * dy
    texture = ((x * 7 + y * 13 + z * 3) % 61) - 30
    # C++ integer division truncates toward zero.
    third = np.trunc(texture / 3).astype(np.int64)
    hu = np.full((EDGE, EDGE, EDGE), -1000, dtype=np.int64)
    hu = np.where(r2 < 220 * 220, -90 + third, hu)
    hu = np.where(r2 < 200 * 200, 40 + texture, hu)
    lx = np.where(dx < 0, dx + 90, dx - 90)
    hu = np.where(lx * lx + dy * dy < 70 * 70, -800 + 3 * texture, hu)
    hu = np.where(dx * dx + (dy - 120) ** 2 < 30 * 30, 700 + 10 * texture, hu)
    hu[EDGE - 1, EDGE - 1, EDGE - 1] = 3071
    hu[0, 0, 0] = -1024
    return np.ascontiguousarray((hu + 1024).astype(np.int16))


def estimate(h, lo_value, hi_value):
    """The window/level rule on a 100-bin histogram (counts)."""
    h = [float(v) for v in h]
    n = BINS
    hi = n - 1
    while hi > 0 and h[hi] == 0:
        hi -= 1
    start = n // 10
    first = next((i for i in range(start, n) if h[i] > 0), 0)
    lo = start if first == start else first + (n - first) // 10
    for i in range(lo):
        h[i] = 0.0
    total = sum(h[lo:])
    peak = max(h[lo:]) if lo < n else 0.0
    with np.errstate(divide="ignore", invalid="ignore"):
        mean = np.float64(total) / np.float64(hi - lo)
        ratio = np.float64(peak) / mean
    if ratio < 10:
        keep, peaked = 0.9, False
    elif ratio < 14.5:
        keep, peaked = 0.7, True
    else:
        keep, peaked = 0.8, True
    remaining, top = total, n - 1
    while total > 0 and remaining / total > keep and top >= 0:
        if peaked and lo < top and h[top] > h[lo]:
            remaining -= h[lo]
            h[lo] = 0.0
            lo += 1
        else:
            remaining -= h[top]
            h[top] = 0.0
            top -= 1

    def value(i):
        return lo_value + (hi_value - lo_value) * i / (n - 1)

    upper, lower = value(top + 1), value(lo - 1)
    is_hu = peaked  # the volume has a modality table
    if is_hu:
        upper, lower = SLOPE * upper + INTERCEPT, SLOPE * lower + INTERCEPT
    return upper - lower, 0.2 * lower + 0.8 * upper, is_hu


def numpy_jobs(v):
    def with_range(mn, mx):
        # Integer voxels: numpy's bincount of the sampled values, folded
        # into the 100 bins of width (max - min + 1) / 100 by a table.
        lo = int(mn)
        sample = v[::STRIDE, ::STRIDE, ::STRIDE]
        counts = np.bincount((sample - np.int16(lo)).reshape(-1), minlength=int(mx) - lo + 1)
        table = np.floor(np.arange(counts.size) / ((mx - mn + 1.0) / BINS)).astype(np.intp)
        return estimate(np.bincount(np.minimum(table, BINS - 1), weights=counts, minlength=BINS), mn, mx)

    mn, mx = float(v.min()), float(v.max())
    jobs = {
        "BM_AutomaticWindowLevelCachedRange": lambda: with_range(mn, mx),
        "BM_AutomaticWindowLevelUnknownRange": lambda: with_range(float(np.min(v)), float(np.max(v))),
    }
    times, results = {}, {}
    for name, job in jobs.items():
        times[name], results[name] = benchlib.timed(job, repeats=5)
    return times, results


def main():
    binary = benchlib.find_bench("bench_widgets_window_level", sys.argv[1] if len(sys.argv) > 1 else None)
    ours, our_results = {}, {}
    for b in benchlib.run_benchmarks(binary):
        name = b["name"].split("/")[0]
        ours[name] = b["seconds"]
        if "window" in b:
            our_results[name] = (b["window"], b["level"], bool(round(b["isHU"])))
    theirs, their_results = numpy_jobs(volume())
    print(f"{'job':38} {'ours ms':>9} {'numpy ms':>9} {'ratio':>7}  window / level / isHU")
    failed = False
    for job, t in theirs.items():
        if job not in ours:
            print(f"{job:38} no result from our program")
            benchlib.compare(job, None, 1.0, False)
            failed = True
            continue
        a, b = our_results.get(job), their_results[job]
        same = a is not None and abs(a[0] - b[0]) < 1e-6 and abs(a[1] - b[1]) < 1e-6 and a[2] == b[2]
        failed |= not same
        check = f"{b[0]:.3f} / {b[1]:.3f} / {b[2]} " + ("same" if same else f"DIFFERENT: ours {a}")
        ratio = f"{ours[job] / t:7.3f}" if same else "      -"
        print(f"{job:38} {ours[job] * 1e3:9.3f} {t * 1e3:9.3f} {ratio}  {check}")
        benchlib.compare(job, ours[job] / t, 1.0, same)
    if "BM_Memcpy" in ours:
        print(f"{'(memcpy of 256 MiB)':38} {ours['BM_Memcpy'] * 1e3:9.3f}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
