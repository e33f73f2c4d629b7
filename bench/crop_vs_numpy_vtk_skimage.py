#!/usr/bin/python3
"""Times the crop kernels of bench_tools_crop against their usual peers on
the same 512^3 volumes in the same run, and prints our time divided by the
peer's only after checking that both give the same output:

- the int16 preview (range test of the crop mask, then the box cut with a
  background value) against numpy's `mask & (img >= lo) & (img <= hi)` and
  `np.where(keep[box], img[box], bg)` on views of the arrays (no full copy);
- the clip-box stamp-out against vtkImplicitFunctionToImageStencil with
  vtkPlanes and vtkImageStencil on the same six planes, one thread each
  (both sides are timed inside bench_tools_crop);
- the seeded mask component against skimage.segmentation.flood(mask, seed,
  connectivity=1).

Outputs are compared through checksums: the count of set voxels and the sum
of their linear indices modulo 2^40 (and the sum of the cropped voxels).

Usage (after a Release build):
    /usr/bin/python3 bench/crop_vs_numpy_vtk_skimage.py [--bench build/release/bin/bench_tools_crop]
"""

import argparse
import sys

import numpy as np
from skimage.segmentation import flood

import benchlib

EDGE = 512
LOWER, UPPER, BACKGROUND = 200, 700, -1
BOX = ((100, 400), (32, 479), (64, 447))  # (z, y, x) inclusive, as in CropBench.cpp
SEED = (256, 256, 256)
MOD = 1 << 40


def volumes():
    img = np.empty((EDGE, EDGE, EDGE), dtype=np.int16)
    mask = np.empty((EDGE, EDGE, EDGE), dtype=bool)
    y, x = np.mgrid[0:EDGE, 0:EDGE]
    for z in range(EDGE):
        img[z] = (x * 7 + y * 13 + z * 3) % 1000
        mask[z] = ~(((x % 37 == 0) & (y % 9 != 0)) | ((y % 41 == 0) & (z % 7 != 0))
                    | (((x + z) % 53 == 0) & (y % 11 != 0)))
    return img, mask


def bits_checksum(m):
    idx = np.flatnonzero(m)
    return int(idx.size), int(idx.sum(dtype=np.uint64) % np.uint64(MOD))


def report(row, name, ours, peer, equal, target):
    if not equal:
        print(f"{name}: outputs differ, no ratio")
        return benchlib.compare(row, None, target, False)
    ratio = ours / peer
    verdict = "meets" if ratio <= target else "misses"
    print(f"{name}: ours {ours * 1e3:.1f} ms, peer {peer * 1e3:.1f} ms, ratio {ratio:.3f} ({verdict} target {target})")
    return benchlib.compare(row, ratio, target)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", default=None)
    args = parser.parse_args()
    program = benchlib.find_bench("bench_tools_crop", args.bench)
    # Best of three runs on both sides: one iteration per repetition here,
    # benchlib.timed on the Python side.
    entries = {}
    for b in benchlib.run_benchmarks(program):
        if b.get("run_type", "iteration") != "iteration":
            continue
        name = b["run_name"].split("/")[0]
        if name not in entries or b["seconds"] < entries[name]["seconds"]:
            entries[name] = b

    img, mask = volumes()
    (z0, z1), (y0, y1), (x0, x1) = BOX

    def preview():
        keep = mask & (img >= LOWER) & (img <= UPPER)
        crop = np.where(keep[z0:z1 + 1, y0:y1 + 1, x0:x1 + 1], img[z0:z1 + 1, y0:y1 + 1, x0:x1 + 1],
                        np.int16(BACKGROUND))
        return keep, crop

    numpy_time, (keep, crop) = benchlib.timed(preview, 3)
    ours = entries["BM_CropPreviewInt16"]
    count, total = bits_checksum(keep)
    equal = (count == int(ours["maskCount"]) and total == int(ours["maskSum"])
             and int(crop.sum(dtype=np.int64)) == int(ours["cropSum"]))
    ok = report("preview", "preview int16 vs numpy", ours["seconds"], numpy_time, equal, 1.0)
    del keep, crop

    stamp = entries["BM_ClipBoxStampOut"]
    vtk = entries["BM_ClipBoxVtkStencil"]
    equal = (int(stamp["keptCount"]) == int(vtk["keptCount"]) and int(stamp["keptSum"]) == int(vtk["keptSum"])
             and stamp["keptCount"] > 0)
    ok &= report("clip_box_stamp_out", "clip-box stamp-out vs vtkImageStencil", stamp["seconds"], vtk["seconds"], equal, 0.5)

    flood_time, component = benchlib.timed(lambda: flood(mask, SEED, connectivity=1), 3)
    seeded = entries["BM_SeedComponent"]
    count, total = bits_checksum(component)
    equal = count == int(seeded["componentCount"]) and total == int(seeded["componentSum"])
    ok &= report("seeded_component", "seeded component vs skimage flood", seeded["seconds"], flood_time, equal, 0.25)
    print(f"  component of {count} voxels")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
