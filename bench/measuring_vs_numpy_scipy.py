#!/usr/bin/python3
"""Times the jobs of bench_tools_measuring against numpy and scipy on the same
inputs in the same run, checks that both sides give the same figures and
prints one ratio per job (ours / theirs; below 1.0 we are faster). A job
whose figures differ gets no ratio and the script fails.

- Statistics of the 512^3 int16 CT phantom (CtPhantom.h): ours against
  a.min(), a.max(), a.mean(dtype=float64), a.var(dtype=float64) and
  np.median(a). Minimum, maximum and median must be equal; mean and variance
  equal to 1e-9 relative.
- The same over the body segment (radius 200 about the axis): numpy on
  a[mask], the masked copy included in its time.
- Statistics of a 512^3 float32 volume of 2^27 distinct values, alike; the
  median checked against np.median of the values as float64 (numpy's own
  float32 median rounds the mean of the two middle values to float32), the
  float32 call timed.
- Porosity of a 512^3 sponge within a ball scope: ours (labelling included)
  against scipy.ndimage.label of material and of void (6-connected),
  scipy.ndimage.binary_erosion(scope, np.ones((3, 3, 3)), border_value=1)
  for the scope's border, and the counts per label with np.bincount. The
  numbers of components, open and closed holes and the volumes must be equal.

Run ours with at most 3 threads (taskset -c 0-2); numpy and scipy run on one.

Usage (after a Release build):
    taskset -c 0-2 /usr/bin/python3 bench/measuring_vs_numpy_scipy.py [--bench path/to/bench_tools_measuring]
"""

import argparse
import sys

import numpy as np
from scipy import ndimage

import benchlib
from benchlib import index_hash as hashed

E = 512


def phantom():
    z, y, x = np.ogrid[0:E, 0:E, 0:E]
    dx, dy = x - 256, y - 256
    r2 = dx * dx + dy * dy
    texture = ((x * 7 + y * 13 + z * 3) % 61) - 30
    hu = np.full((E, E, E), -1000, dtype=np.int64)
    hu = np.where(r2 < 220 * 220, -90 + np.floor_divide(texture, 3) + (texture % 3 != 0) * (texture < 0), hu)
    hu = np.where(r2 < 200 * 200, 40 + texture, hu)
    lx = np.where(dx < 0, dx + 90, dx - 90)
    hu = np.where(lx * lx + dy * dy < 70 * 70, -800 + 3 * texture, hu)
    hu = np.where(dx * dx + (dy - 120) ** 2 < 30 * 30, 700 + 10 * texture, hu)
    hu[E - 1, E - 1, E - 1] = 3071
    hu[0, 0, 0] = -1024
    return (hu + 1024).astype(np.int16)


def body():
    _, y, x = np.ogrid[0:E, 0:E, 0:E]
    return np.broadcast_to((x - 256) ** 2 + (y - 256) ** 2 < 200 * 200, (E, E, E))


def distinct_floats():
    i = np.arange(E ** 3, dtype=np.uint64)
    j = ((i * np.uint64(2654435761)) & np.uint64((1 << 27) - 1)).astype(np.uint32)
    bits = ((np.uint32(119) + (j >> np.uint32(23))) << np.uint32(23)) | (j & np.uint32(0x7FFFFF))
    return bits.view(np.float32).reshape(E, E, E)


def sponge():
    z, y, x = np.ogrid[0:E, 0:E, 0:E]
    r2 = (x - 256) ** 2 + (y - 256) ** 2 + (z - 256) ** 2
    pores = (x % 16 - 8) ** 2 + (y % 16 - 8) ** 2 + (z % 16 - 8) ** 2 < 16
    tubes = np.broadcast_to((y % 64 - 32) ** 2 + (z % 64 - 32) ** 2 <= 4, (E, E, E))
    noise = (hashed(E ** 3) % np.uint32(100) < 3).reshape(E, E, E)
    material = (r2 < 240 * 240) & ~pores & ~tubes & ~noise
    return material, r2 < 230 * 230


def statistics(a):
    return {"minimum": float(a.min()), "maximum": float(a.max()), "mean": float(a.mean(dtype=np.float64)),
            "variance": float(a.var(dtype=np.float64)), "median": float(np.median(a))}


def agree(entry, theirs):
    exact = [k for k in ("minimum", "maximum", "median") if entry[k] != theirs[k]]
    close = [k for k in ("mean", "variance") if abs(entry[k] - theirs[k]) > 1e-9 * max(1.0, abs(theirs[k]))]
    for k in exact + close:
        print(f"  {k}: ours {entry[k]!r}, theirs {theirs[k]!r}")
    return entry["valid"] == 1 and not exact and not close


def porosity(material, scope):
    lm, nm = ndimage.label(material)
    void = ~material
    lv, nv = ndimage.label(void)
    border = scope & ~ndimage.binary_erosion(scope, np.ones((3, 3, 3)), border_value=1)
    in_scope_m = np.bincount(lm[scope], minlength=nm + 1)
    in_scope_v = np.bincount(lv[scope], minlength=nv + 1)
    open_labels = np.zeros(nv + 1, dtype=bool)
    open_labels[np.unique(lv[border & void])] = True
    present = in_scope_v > 0
    present[0] = False
    comps = in_scope_m > 0
    comps[0] = False
    return {"components": int(comps.sum()), "open": int((present & open_labels).sum()),
            "closed": int((present & ~open_labels).sum()), "material": float(in_scope_m[1:].sum()),
            "scope": float(scope.sum()), "openVolume": float(in_scope_v[present & open_labels].sum()),
            "closedVolume": float(in_scope_v[present & ~open_labels].sum())}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bench", help="path of bench_tools_measuring (Release build)")
    parser.add_argument("--repeats", type=int, default=1, help="peer runs per job (best is kept)")
    parser.add_argument("--jobs", default="ct,segment,float,porosity", help="comma-separated jobs to compare")
    args = parser.parse_args()
    jobs = set(args.jobs.split(","))
    bench = benchlib.find_bench("bench_tools_measuring", args.bench)
    ours = benchlib.entries_by_job(benchlib.run_benchmarks(bench))
    rows = []

    if "ct" in jobs or "segment" in jobs:
        ct = phantom()
    if "ct" in jobs:
        t, theirs = benchlib.timed(lambda: statistics(ct), args.repeats)
        e = ours["BM_IntensityCtDataset"]
        rows.append(("intensity 512^3 int16 CT", e["seconds"], t, agree(e, theirs),
                     f"median {theirs['median']:.1f}"))
    if "segment" in jobs:
        mask = body()
        t, theirs = benchlib.timed(lambda: statistics(ct[mask]), args.repeats)
        e = ours["BM_IntensityCtSegment"]
        rows.append(("intensity 512^3 int16 CT, body segment", e["seconds"], t, agree(e, theirs),
                     f"median {theirs['median']:.1f}"))
        del mask
    if "ct" in jobs or "segment" in jobs:
        del ct

    if "float" in jobs:
        f = distinct_floats()
        t, theirs = benchlib.timed(lambda: statistics(f), args.repeats)
        theirs["median"] = float(np.median(f.astype(np.float64)))
        e = ours["BM_IntensityFloatDataset"]
        rows.append(("intensity 512^3 float, 2^27 distinct", e["seconds"], t, agree(e, theirs),
                     f"median {theirs['median']:.9g}"))
        del f

    if "porosity" not in jobs:
        ok = benchlib.print_rows("notes", rows, peer="theirs")
        sys.exit(0 if ok else 1)
    material, scope = sponge()
    t, theirs = benchlib.timed(lambda: porosity(material, scope), args.repeats)
    e = ours["BM_PorositySponge"]
    same = all(e[k] == theirs[k] for k in theirs)
    rows.append(("porosity 512^3 sponge in a ball scope", e["seconds"], t, same,
                 f"{theirs['components']} components, {theirs['open']} open, {theirs['closed']} closed holes"))
    ok = benchlib.print_rows("notes", rows, peer="theirs")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
