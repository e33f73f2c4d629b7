#!/usr/bin/python3
"""Times the jobs of bench_tools_components against scipy and numpy on the
same noisy 512^3 mask in the same run, checks that both sides give the same
output and prints one ratio per job (ours / theirs; at most 1.0 means we are
at least as fast). A job whose outputs differ gets no ratio and the script
fails.

- Labelling: our one labelling of mask and complement (regions of both
  values, with sizes, first voxels and boxes) against scipy.ndimage.label of
  the mask and of its complement, numpy.bincount of both label volumes and
  scipy.ndimage.find_objects of both. The partitions must be equal: our
  labels, renumbered within each value, equal scipy's, and the per-region
  checksums of size, first voxel and box agree.
- Filling every hole and erasing every component under 64 voxels: our label
  rewrite (with the record of changed runs for undo) against numpy's lut[labels]
  into a preallocated array (np.take with out= and mode="clip", its fastest
  form), with the table taken from our
  own before and after. Filling all holes must give
  scipy.ndimage.binary_fill_holes of the mask; erasing must give the mask
  without its components under 64 voxels.

scipy and numpy run on one thread; our labelling and rewrites share their
work among the cores.

Usage (after a Release build):
    /usr/bin/python3 bench/connected_components_vs_scipy.py [--bench path/to/bench_tools_components]
"""

import argparse
import os
import sys
import tempfile

import numpy as np
from scipy import ndimage

import benchlib

EDGE = 512


def noisy_mask():
    # The bench program's mask: balls of radius 12 every 32 voxels, 8 % of
    # the voxels flipped by a hash of their index (uint32 arithmetic).
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    ball = ((x % 32 - 16) ** 2 + (y % 32 - 16) ** 2 + (z % 32 - 16) ** 2) < 144
    i = np.arange(EDGE ** 3, dtype=np.uint32).reshape(EDGE, EDGE, EDGE)
    i ^= i >> np.uint32(16)
    i *= np.uint32(0x7FEB352D)
    i ^= i >> np.uint32(15)
    i *= np.uint32(0x846CA68B)
    i ^= i >> np.uint32(16)
    return ball ^ (i % np.uint32(100) < 8)


def region_checksum(labels, count):
    """The bench program's per-region checksum of one value's regions."""
    sizes = np.bincount(labels.reshape(-1), minlength=count + 1)[1:].astype(np.int64)
    flat = labels.reshape(-1)
    _, first = np.unique(flat, return_index=True)
    seeds = first[1:].astype(np.int64) if flat[first[0]] == 0 else first.astype(np.int64)
    total = 0.0
    for k, box in enumerate(ndimage.find_objects(labels)):
        zs, ys, xs = box
        corners = (xs.start + 3 * ys.start + 7 * zs.start + 11 * (xs.stop - 1) + 13 * (ys.stop - 1)
                   + 17 * (zs.stop - 1)) % 101
        total += float(sizes[k] % 1009) * 3 + float(seeds[k] % 997) + corners
    return total


def scipy_labelling(mask, complement):
    l1, n1 = ndimage.label(mask)
    l0, n0 = ndimage.label(complement)
    c1 = np.bincount(l1.reshape(-1))
    c0 = np.bincount(l0.reshape(-1))
    f1 = ndimage.find_objects(l1)
    f0 = ndimage.find_objects(l0)
    return l1, n1, l0, n0, c1, c0, f1, f0


def renumbered(ours, where):
    """Our labels at `where`, renumbered 1.. in their order: scipy's numbering
    when the partitions are equal (both number in storage order)."""
    values = ours[where]
    _, inverse = np.unique(values, return_inverse=True)
    return inverse.astype(np.int32) + 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bench", help="path of bench_tools_components (Release build)")
    parser.add_argument("--repeats", type=int, default=2, help="scipy/numpy runs per job (best is kept)")
    args = parser.parse_args()
    bench = benchlib.find_bench("bench_tools_components", args.bench)

    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, VORL_CC_RESULT_DIR=folder)
        ours = benchlib.entries_by_job(benchlib.run_benchmarks(bench, ["--benchmark_filter=BM_"], env))
        mask = noisy_mask()
        complement = ~mask
        failed = False
        print(f"{'job':34} {'ours ms':>9} {'theirs ms':>10} {'ratio':>6}  notes")

        t_label, (l1, n1, l0, n0, *_rest) = benchlib.timed(lambda: scipy_labelling(mask, complement), args.repeats)
        del _rest
        entry = ours["BM_Label"]
        labels = np.fromfile(os.path.join(folder, "labels.raw"), dtype=np.int32).reshape(mask.shape)
        same = entry["regions"] == n1 + n0
        same = same and np.array_equal(renumbered(labels, mask), l1[mask])
        same = same and np.array_equal(renumbered(labels, complement), l0[complement])
        same = same and entry["check1"] == region_checksum(l1, n1) and entry["check0"] == region_checksum(l0, n0)
        failed |= not same
        note = f"{n1 + n0} regions ({n1} of the mask, {n0} of the complement)"
        if same:
            print(f"{'label mask and complement':34} {entry['seconds'] * 1e3:9.1f} {t_label * 1e3:10.1f}"
                  f" {entry['seconds'] / t_label:6.3f}  {note}")
        else:
            print(f"{'label mask and complement':34} {entry['seconds'] * 1e3:9.1f}  OUTPUTS DIFFERENT  {note}")
        benchlib.compare("BM_Label", entry["seconds"] / t_label, 1.0, same)
        del l0

        # What the region of each label is: value 1 or 0, from the mask.
        value = np.zeros(int(labels.max()) + 1, dtype=bool)
        value[labels.reshape(-1)] = mask.reshape(-1)
        sizes1 = np.bincount(l1.reshape(-1))
        expected = {
            "filled": ndimage.binary_fill_holes(mask),
            "erased": mask & (sizes1[l1] >= 64),
        }
        del l1
        for job, name in (("BM_FillHoles", "filled"), ("BM_EraseSmall", "erased")):
            entry = ours[job]
            after = np.fromfile(os.path.join(folder, name + ".raw"), dtype=np.int32).reshape(mask.shape)
            # Our edit as a table: label before -> label after.
            lut = np.arange(value.size, dtype=np.int32)
            lut[labels.reshape(-1)] = after.reshape(-1)
            out = np.empty_like(labels)
            # mode="clip": every label is in the table, and the default mode
            # would first take into a temporary and copy that into out.
            t, _ = benchlib.timed(lambda: np.take(lut, labels, out=out, mode="clip"), args.repeats)
            same = np.array_equal(out, after)
            # -1 (erased without an outside region) would be a region of value 0.
            same = same and np.array_equal(np.where(after >= 0, value[np.maximum(after, 0)], False), expected[name])
            failed |= not same
            title = f"{name} ({int(entry['changed'])} regions)"
            if same:
                print(f"{title:34} {entry['seconds'] * 1e3:9.1f} {t * 1e3:10.1f} {entry['seconds'] / t:6.3f}"
                      f"  lut[labels] with numpy")
            else:
                print(f"{title:34} {entry['seconds'] * 1e3:9.1f}  OUTPUTS DIFFERENT")
            benchlib.compare(job, entry["seconds"] / t, 1.0, same)
            del after, out
        if "BM_WriteResultMask" in ours:
            print(f"{'(write the result mask)':34} {ours['BM_WriteResultMask']['seconds'] * 1e3:9.1f}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
