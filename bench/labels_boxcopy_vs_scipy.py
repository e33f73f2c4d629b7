#!/usr/bin/python3
"""Times the jobs of bench_datasetops_regions with scipy and numpy on the same
data, in the same run, checks that both sides give the same output (the
checksums our program reports) and prints one ratio per job (ours / theirs;
at most 1.0 means we are at least as fast). A job whose outputs differ gets
no ratio and the script fails.

Both sides copy into targets made before timing (numpy through np.copyto);
scipy's find_objects and our listing both return a new list. np.packbits
has no output argument: the 121 KB it allocates for the packed label region
comes from the heap in under a microsecond (0.3 % of that job), so that row
stays comparable. Our masks are packed bits, so the mask jobs are also timed
with numpy on packed bits, whose copy of whole bytes without a bit shift is a
floor for any packed copy: it does less than ours (its rows keep 57 bytes each,
ours are packed end to end at every bit offset), and it stays that floor. Our
box copies of over four million voxels share their slices among up to four
threads; numpy copies on one, so the packed row is timed with ours on one
thread too (BM_BoxCopyMaskOneThread, reported beside: the peer does less) and
the threaded figure keeps its own row, the one held to a target.
Jobs of under 10 ms are timed on both sides as the best of 50 single calls.
Large bool arrays of both sides lie on huge pages: numpy advises them for
arrays of several MiB, our program for its masks as for every voxel type.

Usage: bench/labels_boxcopy_vs_scipy.py [path/to/bench_datasetops_regions]
The default program is $VORL_BENCH_BUILD_DIR/bin/bench_datasetops_regions
(build/release when the variable is not set)."""

import sys

import numpy as np
from scipy import ndimage

import benchlib

EDGE = 512
# The box of DatasetOpsRegionsBench.cpp: x 30..479, y 40..459, z 50..449.
BOX = (slice(50, 450), slice(40, 460), slice(30, 480))
# The box of label 22 (the ball in cell (1, 1, 1)).
BALL = (slice(143, 242), slice(143, 242), slice(143, 242))


def build_data():
    # The patterns of DatasetOpsRegionsBench.cpp, indexed [z, y, x] (x fastest).
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    inside = (x % 128 - 64) ** 2 + (y % 128 - 64) ** 2 + (z % 128 - 64) ** 2 < 50 * 50
    label = (1 + x // 128 + 4 * (y // 128) + 16 * (z // 128)).astype(np.uint16)
    labels = np.where(inside, label, np.uint16(0)).astype(np.uint16)
    image = (((7 * x + 13 * y + 29 * z) & 4095) - 1024).astype(np.int16)
    mask = np.ascontiguousarray((x + 2 * y + 3 * z) % 5 < 2)
    return labels, image, mask


def best_of(fn, repeats=5):
    return benchlib.timed(fn, repeats)


def boxes_checksum(labels):
    """Our program's "boxes" figure from scipy's boxes and numpy's voxel counts."""
    counts = np.bincount(labels.reshape(-1))
    found = [(value, box) for value, box in enumerate(ndimage.find_objects(labels), start=1) if box is not None]
    total = 0.0
    for i, (value, (z, y, x)) in enumerate(found):
        corners = x.start + 3 * y.start + 7 * z.start + 11 * (x.stop - 1) + 13 * (y.stop - 1) + 17 * (z.stop - 1)
        total += (i % 9 + 1) * (value + corners) + int(counts[value])
    return total


def their_jobs(labels, image, mask):
    """job -> (what, function returning the output, unpacking for the check)."""
    b16 = np.empty(image[BOX].shape, dtype=np.int16)
    bf = np.empty(image[BOX].shape, dtype=np.float32)
    bm = np.empty(mask[BOX].shape, dtype=bool)
    b8 = np.empty(mask[BOX].shape, dtype=np.uint8)
    ball = np.empty(labels[BALL].shape, dtype=bool)
    # Packed rows of the mask; the bytes over the box's x range 30..479 are
    # 3..59 (bits 24..479): copying them without the bit shift our flat
    # packed target needs is a floor for numpy on packed bits.
    packed = np.packbits(mask, axis=-1, bitorder="little")
    pb = np.empty(packed[BOX[0], BOX[1], 3:60].shape, dtype=np.uint8)

    def into(out, job):
        def run():
            job()
            return out
        return run

    def packed_box(p):
        return np.unpackbits(p, axis=-1, bitorder="little")[..., 30 - 24:480 - 24]

    def packed_ball():
        np.equal(labels[BALL], 22, out=ball)
        return np.packbits(ball, bitorder="little")

    return {
        "BM_ExtractLabelRegion": ("np.equal(labels[box], 22, out=mask)",
                                  into(ball, lambda: np.equal(labels[BALL], 22, out=ball)), None),
        "BM_ExtractLabelRegion/packed": ("the same, then np.packbits (allocates)", packed_ball,
                                         lambda p: np.unpackbits(p, bitorder="little")[:ball.size]),
        "BM_BoxCopyInt16": ("b[...] = a[z0:z1, y0:y1, x0:x1], int16",
                            into(b16, lambda: np.copyto(b16, image[BOX])), None),
        "BM_BoxCopyInt16ToFloat": ("bf[...] = a[box] (float32, preallocated)",
                                   into(bf, lambda: np.copyto(bf, image[BOX])), None),
        "BM_BoxCopyMask": ("b[...] = m[box], bool (1 byte a voxel)", into(bm, lambda: np.copyto(bm, mask[BOX])),
                           None),
        "BM_BoxCopyMaskOneThread/packed": ("packed bytes over the box rows, no shift, both one thread (reported beside, no target: the peer copies whole bytes, ours shifts)",
                                           into(pb, lambda: np.copyto(pb, packed[BOX[0], BOX[1], 3:60])),
                                           packed_box),
        "BM_BoxCopyMask/packed": ("the same, ours on up to four threads",
                                  into(pb, lambda: np.copyto(pb, packed[BOX[0], BOX[1], 3:60])), packed_box),
        "BM_BoxCopyMaskToUint8": ("b8[...] = m[box] (uint8, preallocated)",
                                  into(b8, lambda: np.copyto(b8, mask[BOX])), None),
    }


# Rows reported beside, held to no bound (their texts say why).
BESIDE = {"BM_BoxCopyMaskOneThread/packed"}


def best_single_calls(program, jobs, repeats=50):
    """Our fastest single call of each job over `repeats`, as best_of times
    theirs: each repetition of one iteration is one call."""
    entries = benchlib.run_benchmarks(program, ["--benchmark_filter=^(" + "|".join(sorted(jobs)) + ")$",
                                                "--benchmark_min_time=0", f"--benchmark_repetitions={repeats}"])
    best = {}
    for e in entries:
        if e.get("run_type") == "iteration" and e["iterations"] == 1:
            job = e["name"].split("/")[0]
            if job not in best or e["seconds"] < best[job]["seconds"]:
                best[job] = e
    return best


def main():
    program = benchlib.find_bench("bench_datasetops_regions", sys.argv[1] if len(sys.argv) > 1 else None)
    ours = benchlib.entries_by_job(benchlib.run_benchmarks(program))
    labels, image, mask = build_data()
    rows = []
    mine = ours["BM_LabelBoundingBoxesUint16"]
    t = benchlib.best_of(lambda: ndimage.find_objects(labels), 3)
    rows.append(("BM_LabelBoundingBoxesUint16", mine["seconds"], t,
                 mine.get("boxes") == boxes_checksum(labels), "scipy.ndimage.find_objects, uint16 labels"))
    timed = []
    for name, (what, fn, unpack) in their_jobs(labels, image, mask).items():
        t, result = best_of(fn)
        short = t < 0.01
        if short:  # a job this short: more runs for a steady best
            t, result = best_of(fn, 50)
        timed.append((name, what, t, unpack(result) if unpack is not None else result, short))
    # Their short jobs are timed as the best of 50 calls; ours the same way
    # (a mean over many calls on a busy machine is not their best).
    singles = best_single_calls(program, {name.split("/")[0] for name, _, _, _, short in timed if short})
    for name, what, t, result, short in timed:
        mine = (singles if short else ours)[name.split("/")[0]]
        rows.append((name, mine["seconds"], t, benchlib.checksum_agrees(mine, result), what,
                     None if name in BESIDE else 1.0))
    ok = benchlib.print_rows("their job", rows, "theirs")
    if "BM_MemcpyBoxRows" in ours:
        print("%-34s %9.2f" % ("(memcpy of the int16 box rows)", ours["BM_MemcpyBoxRows"]["seconds"] * 1e3))
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
