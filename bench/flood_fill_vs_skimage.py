#!/usr/bin/python3
"""Times the flood fill of bench_tools_flood_fill against
skimage.segmentation.flood on the same 512^3 int16 volumes in the same run,
both single-threaded, and prints our time divided by skimage's.

Two volumes: "large" (values 0..999 everywhere but in 64 balls of 2000;
interval [0, 1000], so most of the volume is one region) and "maze" (one
channel of a noisy gyroid labyrinth; interval [0, 1500]). skimage has no
interval test, so it floods the precomputed in-range boolean volume; its time
is given with and without that precomputation (ours includes the test). The
connectivities match: 6 = connectivity 1, 26 = connectivity 3. The seeds lie
in range with in-range neighbours, where both fills give the same region, and
the masks are compared voxel by voxel (the bool masks by checksum); a job
whose masks differ gets no ratio and the script fails. skimage returns a new
array each time; our fill writes into a mask made once, and is also timed
into a mask made anew each time (both sides allocating).

Usage (after a Release build):
    /usr/bin/python3 bench/flood_fill_vs_skimage.py [--bench build/ff-rel/bin/bench_tools_flood_fill]
"""

import argparse
import os
import sys
import tempfile

import numpy as np
from skimage.segmentation import flood

import benchlib

EDGE = 512
# name: (bench volume number, lower, upper)
CASES = {"large": (0, 0, 1000), "maze": (1, 0, 1500)}
CONNECTIVITY = {6: 1, 26: 3}


def noise(i):
    # The bench program's formula, in uint32 arithmetic.
    i = i.astype(np.uint32)
    i ^= i >> np.uint32(16)
    i *= np.uint32(0x7FEB352D)
    i ^= i >> np.uint32(15)
    i *= np.uint32(0x846CA68B)
    i ^= i >> np.uint32(16)
    return (i % np.uint32(601)).astype(np.int32) - 300


def make_volume(name):
    out = np.empty((EDGE, EDGE, EDGE), dtype=np.int16)
    y, x = np.mgrid[0:EDGE, 0:EDGE]
    w = 2 * np.pi / 32
    for z in range(EDGE):
        if name == "large":
            dx, dy, dz = x % 128 - 64, y % 128 - 64, z % 128 - 64
            ball = dx * dx + dy * dy + dz * dz < 1600
            out[z] = np.where(ball, 2000, (x * 7 + y * 13 + z * 3) % 1000)
        else:
            g = np.sin(x * w) * np.cos(y * w) + np.sin(y * w) * np.cos(z * w) + np.sin(z * w) * np.cos(x * w)
            index = (x + EDGE * (y + EDGE * z)).astype(np.uint64)
            out[z] = np.round(1000 * g).astype(np.int32) + noise(index)
    return out


def pick_seed(inside):
    # A voxel in range whose six face neighbours are in range too, scanning
    # along x from the centre: both fills then take it and its component.
    c = EDGE // 2
    for x in range(1, EDGE - 1):
        if (inside[c, c, x] and inside[c, c, x - 1] and inside[c, c, x + 1] and inside[c - 1, c, x]
                and inside[c + 1, c, x] and inside[c, c - 1, x] and inside[c, c + 1, x]):
            return (x, c, c)
    sys.exit("no seed found")


def best_of(fn, repeats):
    return benchlib.timed(fn, repeats)


def find_bench(explicit):
    return benchlib.find_bench("bench_tools_flood_fill", explicit)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bench", help="path of bench_tools_flood_fill (Release build)")
    parser.add_argument("--repeats", type=int, default=3, help="skimage runs per job (best is kept)")
    args = parser.parse_args()
    bench = find_bench(args.bench)

    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, VORL_FF_RESULT_DIR=folder)
        volumes, seeds = {}, {}
        for name, (number, lo, hi) in CASES.items():
            v = make_volume(name)
            volumes[name] = v
            seeds[name] = pick_seed((v >= lo) & (v <= hi))
            path = os.path.join(folder, name + ".raw")
            v.tofile(path)
            env["VORL_FF_%s_FILE" % name.upper()] = path
            env["VORL_FF_%s_SEED" % name.upper()] = "%d,%d,%d" % seeds[name]

        ours = {b["name"]: b for b in benchlib.run_benchmarks(bench, ["--benchmark_filter=BM_"], env)}

        print(f"{'job':38} {'ours ms':>9} {'skimage ms':>11} {'ratio':>6} {'flood only ms':>14} {'ratio':>6}"
              f" {'region voxels':>14}")
        failed = False
        for name, (number, lo, hi) in CASES.items():
            v = volumes[name]
            x, y, z = seeds[name]
            for nb, connectivity in CONNECTIVITY.items():
                t_pre, inside = best_of(lambda: (v >= lo) & (v <= hi), args.repeats)
                t_flood, theirs = best_of(lambda inside=inside: flood(inside, (z, y, x), connectivity=connectivity),
                                          args.repeats)
                mask = np.fromfile(os.path.join(folder, "%s_%d.raw" % (name, nb)), dtype=np.uint8)
                same_mask = np.array_equal(mask.reshape(theirs.shape).astype(bool), theirs)
                del mask
                expected = float(benchlib.weighted_checksum(theirs))
                for label, job in (
                        ("uint8 mask", "BM_FloodFill<std::uint8_t>/maze:%d/nb:%d/real_time"),
                        ("uint8 mask made anew", "BM_FloodFillNewMask/maze:%d/nb:%d/real_time"),
                        ("bool mask", "BM_FloodFill<bool>/maze:%d/nb:%d/real_time")):
                    entry = ours.get(job % (number, nb))
                    if entry is None:
                        continue
                    same = entry.get("checksum") == expected and (same_mask or "uint8 mask" != label)
                    failed |= not same
                    t = entry["seconds"]
                    title = f"{name} nb {nb} {label}"
                    # Held against the peer's threshold and flood together, as ours does both.
                    benchlib.compare(title, t / (t_pre + t_flood), 1.0, same)
                    if not same:
                        print(f"{title:38} {t * 1e3:9.1f}  OUTPUTS DIFFERENT")
                        continue
                    print(f"{title:38} {t * 1e3:9.1f} {(t_pre + t_flood) * 1e3:11.1f}"
                          f" {t / (t_pre + t_flood):6.3f} {t_flood * 1e3:14.1f} {t / t_flood:6.3f}"
                          f" {int(theirs.sum()):14d}")
                del theirs, inside
        if "BM_Memcpy/real_time" in ours:
            print(f"{'(memcpy of the 256 MiB image)':38} {ours['BM_Memcpy/real_time']['seconds'] * 1e3:9.1f}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
