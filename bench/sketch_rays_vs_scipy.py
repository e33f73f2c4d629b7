#!/usr/bin/python3
"""Times the sketch tool's ray sampling against scipy on the same coordinates.

Runs bench_tools_sketch (Google Benchmark, JSON output) and, in the same run,
scipy.ndimage.map_coordinates (order 0) on the 200 sample positions of each of
the 2,000 rays of SketchRaysBench.cpp through the 512^3 int16 volume of
WindowLevelBench.cpp, followed by numpy.bincount over the same 256 bins of
value steps. The positions are rounded beforehand (half away from zero, as
the kernel does) so that both sides read the same voxels; the 256 counts must
be equal before the ratio (our time divided by scipy's) is printed, and the
row is held to 0.18. The live preview job is printed beside its 40 ms budget.

    bench/sketch_rays_vs_scipy.py build/release/bin/bench_tools_sketch
"""

import sys

import numpy as np
from scipy import ndimage

import benchlib
import window_level_vs_numpy as wl

RAYS = 2000
SAMPLES = 200


def coordinates():
    r = np.arange(RAYS, dtype=np.float64)[:, None]
    start = np.stack([(np.arange(RAYS) * 37) % 512, (np.arange(RAYS) * 91 + 7) % 512, np.zeros(RAYS)], 1)
    end = np.stack([(np.arange(RAYS) * 53 + 100) % 512, (np.arange(RAYS) * 17 + 200) % 512,
                    np.full(RAYS, 511)], 1).astype(np.float64)
    start = start.astype(np.float64)
    f = (np.arange(SAMPLES, dtype=np.float64) / (SAMPLES - 1))[None, :, None]
    pos = start[:, None, :] + f * (end - start)[:, None, :]
    del r
    rounded = np.floor(pos) + ((pos - np.floor(pos)) >= 0.5)
    rounded = np.clip(rounded, 0, 511).reshape(-1, 3)
    # map_coordinates takes (z, y, x) rows for an array indexed [z, y, x].
    return np.ascontiguousarray(rounded[:, ::-1].T)


def main():
    binary = benchlib.find_bench("bench_tools_sketch", sys.argv[1] if len(sys.argv) > 1 else None)
    entries = benchlib.entries_by_job(benchlib.run_benchmarks(binary))
    v = wl.volume()
    mn, mx = float(v.min()), float(v.max())
    coords = coordinates()
    steps = 2.0 ** 16 - 1

    def job():
        values = ndimage.map_coordinates(v, coords, order=0, mode="nearest").astype(np.float64)
        step = np.floor(steps * ((values - mn) / (mx - mn)) + 0.5)
        return np.bincount((step // 256).astype(np.int64), minlength=256)

    t, counts = benchlib.timed(job, repeats=5)
    ours = entries["BM_SketchRaySamplingWeightOne"]
    mine = [int(ours.get(f"c{i}", -1)) for i in range(256)]
    same = mine == [int(c) for c in counts]
    print(f"{'job':32} {'ours ms':>9} {'scipy ms':>9} {'ratio':>7}  counts")
    ratio = f"{ours['seconds'] / t:7.3f}" if same else "      -"
    diff = "" if same else f" DIFFERENT at bins {[i for i in range(256) if mine[i] != counts[i]][:10]}"
    print(f"{'BM_SketchRaySamplingWeightOne':32} {ours['seconds'] * 1e3:9.3f} {t * 1e3:9.3f} {ratio}  "
          f"{'same' if same else 'DIFFERENT'}{diff}")
    benchlib.compare("BM_SketchRaySamplingWeightOne", ours["seconds"] / t, 0.18, same)
    preview = entries.get("BM_SketchLivePreviewRegions3D")
    if preview:
        print(f"{'BM_SketchLivePreviewRegions3D':32} {preview['seconds'] * 1e3:9.3f} {'(budget 40 ms)':>17}"
              f"  usable={int(preview.get('usable', 0))}")
        benchlib.compare("BM_SketchLivePreviewRegions3D/budget_40ms", preview["seconds"] / 0.040, 1.0)
    sys.exit(0 if same else 1)


if __name__ == "__main__":
    main()
