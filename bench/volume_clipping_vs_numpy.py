#!/usr/bin/python3
"""Times the volume chain's clipping stage against numpy on the same data.

Runs bench_volumerender_clipping (Google Benchmark, JSON output) and the same
job with numpy in this one run: the union of 2 or 8 masks
(np.logical_or.reduce) and the volume kept inside it, the background value
elsewhere (np.where); both allocate their union and their result, as ours
does. The outputs are checked equal through the weighted checksum before a
ratio (our time / numpy's; at most 1.0 means as fast or faster) is printed.
Our masks are the program's packed bool masks, numpy's its bool arrays.

    bench/volume_clipping_vs_numpy.py build/release/bin/bench_volumerender_clipping
"""

import sys

import numpy as np

import benchlib

EDGE = 512


def data():
    # The patterns of VolumeClippingBench.cpp, indexed [z, y, x] (x fastest).
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    image = (((x * 7 + y * 13 + z * 3) % 4096) - 1024).astype(np.int16)
    masks = [np.ascontiguousarray((x * (k + 1) + 3 * y + 5 * z) % (k + 7) < 2) for k in range(8)]
    return image, masks


def main():
    binary = benchlib.find_bench("bench_volumerender_clipping", sys.argv[1] if len(sys.argv) > 1 else None)
    ours = {b["name"].split("/real_time")[0]: b for b in benchlib.run_benchmarks(binary)}
    image, masks = data()
    rows = []
    for count in (2, 8):
        job = f"BM_ClipToMasks/{count}"
        mine = ours[job]
        background = np.int16(mine["background"])
        chosen = masks[:count]

        def clip():
            inside = np.logical_or.reduce(chosen)
            return np.where(inside, image, background)

        t, result = benchlib.timed(clip, repeats=3)
        same = benchlib.checksum_agrees(mine, result)
        rows.append((job, mine["seconds"], t, same, f"np.logical_or.reduce of {count}, then np.where"))
    ok = benchlib.print_rows("numpy job", rows, "numpy")
    if "BM_Memcpy" in ours:
        print(f"{'(memcpy of 256 MiB)':34} {ours['BM_Memcpy']['seconds'] * 1e3:9.2f}")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
