#!/usr/bin/python3
"""Times the value rewrites of bench_maskingtools against numpy and scipy on
the same data in the same run, and prints our time divided by the peer's:

- invert of the 512^3 int16 CT phantom against (mx + mn) - a, dtype kept;
- masking (replace inside a ball) against np.where(m, v, a);
- the distance map from a start area on 256^3 with spacing (0.7, 0.9, 1.3)
  against scipy.ndimage.distance_transform_edt(~start, sampling=spacing),
  as float32;
- the marker correction of a float volume against np.interp of the same
  table, added to the input.

The benchmark program writes its inputs and results (VORL_MT_DIR); each
peer output must equal ours (the distance map to single precision) before a
ratio is printed. Both sides are single calls on data already in memory, on
one thread each. The invert writes into a target made before timing on both
sides (ours into the dataset the tool creates, numpy through out=), so that
neither side's time holds the first touch of 256 MiB of fresh pages.

Usage (after a Release build, scripts/bench.sh):
    /usr/bin/python3 bench/masking_tools_vs_numpy.py [--bench build/release/bin/bench_maskingtools]
"""

import argparse
import os
import sys
import tempfile

import numpy as np
from scipy import ndimage

import benchlib


def load(folder, name, dtype, shape):
    return np.fromfile(os.path.join(folder, name), dtype=dtype).reshape(shape)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench")
    parser.add_argument("--repeats", type=int, default=3)
    args = parser.parse_args()
    bench = benchlib.find_bench("bench_maskingtools", args.bench)
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, VORL_MT_DIR=folder)
        entries = benchlib.run_benchmarks(bench, ["--benchmark_repetitions=%d" % args.repeats], env=env)
        ours = {}
        for e in entries:
            if e.get("run_type", "iteration") == "iteration":
                name = e["name"].split("/")[0]
                ours[name] = min(ours.get(name, float("inf")), e["seconds"])
                if "bytesPerVoxel" in e:
                    ours["bytesPerVoxel"] = e["bytesPerVoxel"]
        rows = []

        a = load(folder, "invert_in.raw", np.int16, (512, 512, 512))
        mn, mx = a.min(), a.max()
        target = np.empty_like(a)
        t, peer = benchlib.timed(lambda: np.subtract(mx + mn, a, out=target), args.repeats)
        if not np.array_equal(peer, load(folder, "invert_out.raw", np.int16, a.shape)):
            sys.exit("invert: outputs differ")
        rows.append(("invert 512^3 int16", ours["BM_InvertInt16"], t))

        m = load(folder, "masking_mask.raw", np.uint8, a.shape).astype(bool)
        v = np.int16(-1000)
        t, peer = benchlib.timed(lambda: np.where(m, v, a), args.repeats)
        if not np.array_equal(peer, load(folder, "masking_out.raw", np.int16, a.shape)):
            sys.exit("masking: outputs differ")
        rows.append(("masking 512^3 int16", ours["BM_MaskingReplaceInt16"], t))

        n = 256
        start = load(folder, "distance_start.raw", np.uint8, (n, n, n)).astype(bool)
        sampling = (1.3, 0.9, 0.7)  # z, y, x
        t, peer = benchlib.timed(
            lambda: ndimage.distance_transform_edt(~start, sampling=sampling).astype(np.float32), args.repeats)
        mine = load(folder, "distance_out.raw", np.float32, (n, n, n))
        if not np.allclose(mine, peer, rtol=2e-6, atol=1e-5):
            sys.exit("distance map: outputs differ (max %g)" % np.abs(mine - peer).max())
        rows.append(("distance map 256^3", ours["BM_StartAreaDistance"], t))

        table = np.fromfile(os.path.join(folder, "marker_table.raw"), dtype=np.float64).reshape(-1, 2)
        dmap = load(folder, "marker_map.raw", np.float32, (n, n, n))
        fin = load(folder, "marker_in.raw", np.float32, (n, n, n))

        def interp():
            c = np.interp(dmap, table[:, 0], table[:, 1])
            return (fin.astype(np.float64) + c).astype(np.float32)

        t, peer = benchlib.timed(interp, args.repeats)
        mine = load(folder, "marker_out.raw", np.float32, (n, n, n))
        if not np.allclose(mine, peer, rtol=1e-6, atol=1e-3):
            sys.exit("marker correction: outputs differ (max %g)" % np.abs(mine - peer).max())
        rows.append(("marker correction 256^3 float", ours["BM_MarkerCorrectionFloat"], t))

    print("%-32s %10s %10s %7s" % ("job", "ours ms", "peer ms", "ratio"))
    for name, o, p in rows:
        print("%-32s %10.1f %10.1f %7.2f" % (name, o * 1e3, p * 1e3, o / p))
        benchlib.compare(name, o / p, 1.0)
    print("distance map: %.2f bytes per voxel held beyond the input" % ours.get("bytesPerVoxel", float("nan")))


if __name__ == "__main__":
    main()
