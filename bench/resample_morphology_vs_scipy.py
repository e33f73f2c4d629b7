#!/usr/bin/python3
"""Times the jobs of bench_datasetops_resample with numpy and scipy on the same
data, in the same run, checks that each peer's output equals ours (the
checksum our program reports) and prints one ratio per peer (ours / theirs;
at most 1.0 means we are at least as fast). A peer whose output differs gets
no ratio and the script fails.

Every side writes into a target made before timing (scipy through output=).
Our resampling samples source voxel (2j, 2i, 2k) for target voxel (j, i, k),
so the peers sample the same points: numpy's strided copy and
scipy.ndimage.affine_transform with the matrix 2 (scipy.ndimage.zoom maps
corner to corner and so samples other points). The 3x3x3 morphology is also
timed with scipy's separable grey maximum / minimum filter, the fast form of
the same operation. Our masks are packed bits, so the mask jobs are also
timed with numpy on packed bits (the rows as uint64 words: shifts and
bitwise ops with out=; for the 2x nearest resampling a table that keeps
every other bit): the honest limit.

Usage: bench/resample_morphology_vs_scipy.py [path/to/bench_datasetops_resample]
The default program is $VORL_BENCH_BUILD_DIR/bin/bench_datasetops_resample
(build/release when the variable is not set)."""

import sys
import warnings

import numpy as np
from scipy import ndimage

import benchlib

EDGE = 512
HALF = EDGE // 2
ONE, SIXTY_THREE, FOUR = np.uint64(1), np.uint64(63), np.uint8(4)


def build_data():
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    image = ((7 * x + 13 * y + 29 * z) & 4095).astype(np.int16)
    mask = ((x - 256) ** 2 + (y - 256) ** 2 + (z - 256) ** 2) < 200 * 200
    return image, mask


def packed_rows(mask):
    """Each x row of the mask as 64-bit words, voxel x at bit x % 64 of word x // 64."""
    return np.ascontiguousarray(np.packbits(mask, axis=-1, bitorder="little")).view(np.uint64)


def unpack_rows(words):
    return np.unpackbits(words.view(np.uint8), axis=-1, bitorder="little").view(bool)


class PackedMorphology:
    """3x3x3 dilation and erosion (outside the volume counts as clear) on
    packed rows, separably along x, y and z into preallocated words."""

    def __init__(self, shape):
        self.a, self.b, self.out = (np.empty(shape, np.uint64) for _ in range(3))

    def _along_x(self, w, combine):
        a, b = self.a, self.b
        # a = w shifted one voxel up x (carry from the word below), b = down.
        np.left_shift(w, ONE, out=a)
        np.right_shift(w[..., :-1], SIXTY_THREE, out=b[..., 1:])
        np.bitwise_or(a[..., 1:], b[..., 1:], out=a[..., 1:])
        np.right_shift(w, ONE, out=b)
        np.left_shift(w[..., 1:], SIXTY_THREE, out=self.out[..., :-1])
        np.bitwise_or(b[..., :-1], self.out[..., :-1], out=b[..., :-1])
        combine(a, b, out=a)
        combine(a, w, out=a)
        return a

    @staticmethod
    def _along(src, dst, axis, combine, erode):
        lo = [slice(None)] * 3
        hi = [slice(None)] * 3
        lo[axis], hi[axis] = slice(0, -1), slice(1, None)
        lo, hi = tuple(lo), tuple(hi)
        np.copyto(dst, src)
        combine(dst[hi], src[lo], out=dst[hi])
        combine(dst[lo], src[hi], out=dst[lo])
        if erode:  # the first and last layers have a clear neighbour outside
            edge = [slice(None)] * 3
            for i in (0, -1):
                edge[axis] = i
                dst[tuple(edge)] = 0

    def run(self, w, erode):
        combine = np.bitwise_and if erode else np.bitwise_or
        a = self._along_x(w, combine)
        self._along(a, self.b, 1, combine, erode)
        self._along(self.b, self.out, 0, combine, erode)
        return self.out


def even_bits_table():
    """For every byte the nibble of its bits 0, 2, 4 and 6."""
    v = np.arange(256, dtype=np.uint8)
    return sum(((v >> np.uint8(2 * i)) & np.uint8(1)) << np.uint8(i) for i in range(4)).astype(np.uint8)


def into(out, job):
    """The job, returning its preallocated output."""
    def run():
        job()
        return out
    return run


def peers(image, mask):
    """job -> list of (what, function returning the output[, unpacking of
    packed output for the check, not timed])."""
    mask8 = mask.view(np.uint8)
    cube = np.ones((3, 3, 3), dtype=bool)
    out16 = np.empty((HALF,) * 3, np.int16)
    out_small8 = np.empty((HALF,) * 3, np.uint8)
    out_small = np.empty((HALF,) * 3, bool)
    out_mask = np.empty_like(mask)
    out8 = np.empty_like(mask8)
    scale = np.array([2.0, 2.0, 2.0])

    def affine(source, order, out):
        # The diagonal as a 1-D matrix: scipy's fast path for scaling.
        return into(out, lambda: ndimage.affine_transform(source, scale, output_shape=out.shape, output=out,
                                                          order=order))

    # Modality table into an existing int16 target, in float32 through one
    # preallocated temporary.
    tmp, mod = np.empty(image.shape, np.float32), np.empty(image.shape, np.int16)
    one, offset, half = np.float32(1.0), np.float32(-1024.0), np.float32(0.5)

    def modality():
        np.multiply(image, one, out=tmp)
        np.add(tmp, offset, out=tmp)
        np.add(tmp, half, out=tmp)
        np.floor(tmp, out=tmp)
        np.copyto(mod, tmp, casting="unsafe")
        return mod

    words = packed_rows(mask)
    morph = PackedMorphology(words.shape)
    table = even_bits_table()
    even_rows = words.view(np.uint8)[::2, ::2, :]
    lo, hi = (np.empty((HALF, HALF, EDGE // 16), np.uint8) for _ in range(2))

    def packed_nearest():
        # Every other slice and row, then every other bit of each row.
        np.take(table, even_rows[..., 0::2], out=lo, mode="clip")
        np.take(table, even_rows[..., 1::2], out=hi, mode="clip")
        np.left_shift(hi, FOUR, out=hi)
        return np.bitwise_or(lo, hi, out=lo)

    def unpack_bytes(packed):
        return np.unpackbits(packed, axis=-1, bitorder="little").view(bool)

    return {
        "BM_ResampleNearestInt16": [
            ("numpy out[...] = a[::2, ::2, ::2]", into(out16, lambda: np.copyto(out16, image[::2, ::2, ::2]))),
            ("scipy affine_transform order 0, output=", affine(image, 0, out16)),
        ],
        "BM_ResampleTrilinearInt16": [
            ("numpy a[::2, ::2, ::2] (the samples fall on voxels)",
             into(out16, lambda: np.copyto(out16, image[::2, ::2, ::2]))),
            ("scipy affine_transform order 1, output=", affine(image, 1, out16)),
        ],
        "BM_ResampleNearestMask": [
            ("numpy out[...] = m[::2, ::2, ::2], bool bytes",
             into(out_small, lambda: np.copyto(out_small, mask[::2, ::2, ::2]))),
            ("scipy affine_transform order 0, uint8 bytes", affine(mask8, 0, out_small8)),
            ("numpy packed bits: every other bit by table", packed_nearest, unpack_bytes),
        ],
        "BM_ApplyModalityLutInt16": [
            ("floor(v * 1 - 1024 + 0.5), float32, into int16", modality),
        ],
        "BM_DilateMask": [
            ("scipy binary_dilation 3x3x3, output=",
             into(out_mask, lambda: ndimage.binary_dilation(mask, structure=cube, output=out_mask))),
            ("scipy maximum_filter size 3, uint8, output=",
             into(out8, lambda: ndimage.maximum_filter(mask8, size=3, output=out8, mode="constant", cval=0))),
            ("numpy packed bits, shifts and ors, out=", lambda: morph.run(words, False), unpack_rows),
        ],
        "BM_ErodeMask": [
            ("scipy binary_erosion 3x3x3, output=",
             into(out_mask, lambda: ndimage.binary_erosion(mask, structure=cube, border_value=0, output=out_mask))),
            ("scipy minimum_filter size 3, uint8, output=",
             into(out8, lambda: ndimage.minimum_filter(mask8, size=3, output=out8, mode="constant", cval=0))),
            ("numpy packed bits, shifts and ands, out=", lambda: morph.run(words, True), unpack_rows),
        ],
    }


def main():
    warnings.filterwarnings("ignore", message="The behavior of affine_transform")
    program = benchlib.find_bench("bench_datasetops_resample", sys.argv[1] if len(sys.argv) > 1 else None)
    image, mask = build_data()
    jobs = peers(image, mask)
    entries = benchlib.run_benchmarks(program, ["--benchmark_filter=^(" + "|".join(jobs) + ")$",
                                                "--benchmark_min_time=1"])
    ours = benchlib.entries_by_job(entries)
    rows = []
    for job, their_jobs in jobs.items():
        for what, fn, *unpack in their_jobs:
            t, result = benchlib.timed(fn, 1 if "binary_" in what else 3)
            if unpack:
                result = unpack[0](result)
            rows.append((job, ours[job]["seconds"], t, benchlib.checksum_agrees(ours[job], result), what))
    sys.exit(0 if benchlib.print_rows("peer job", rows) else 1)


if __name__ == "__main__":
    main()
