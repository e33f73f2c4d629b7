#!/usr/bin/python3
"""Times the threshold proposals' kernels against numpy, scipy and
scikit-image on the same voxels in this one run.

Runs bench_tools_threshold_proposal (Google Benchmark, JSON output, its
results dumped to a temporary folder), builds the same int16 volume and uint8
blob mask with numpy, checks that both sides give the same results and prints
ratios ours / theirs:

- region histograms per z slice, for both border rules: the in-plane border
  by scipy.ndimage binary erosion / dilation with the four face neighbours,
  then one numpy.bincount per slice and family over the same 256-bin mapping
  (a lookup table over the int16 values), normalised per slice;
- Otsu of the masked region: the 256-bin histogram of the masked voxels
  (numpy.bincount of the values, then of the bins) into
  skimage.filters.threshold_otsu.

    bench/threshold_proposal_vs_scipy.py build/release/bin/bench_tools_threshold_proposal
"""

import os
import sys
import tempfile

import numpy as np
from scipy import ndimage
from skimage.filters import threshold_otsu

import benchlib

EDGE = int(os.environ.get("TP_BENCH_EDGE", "512"))


def volume():
    # The pattern of ThresholdProposalBench.cpp, indexed [z, y, x].
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    c, r = EDGE // 2, EDGE * 2 // 5
    blob = 4 * (x - c) ** 2 + 5 * (y - c) ** 2 + 3 * (z - c) ** 2 <= 4 * r * r
    image = np.where(blob, 1000 + (31 * x + 17 * y + 7 * z) % 400, 200 + (13 * x + 7 * y + 29 * z) % 900)
    return image.astype(np.int16), blob.astype(np.uint8)


def region_histograms(image, mask, border_inside, table, mn):
    region = mask != 0
    cross = np.zeros((3, 3, 3), dtype=bool)
    cross[1] = ndimage.generate_binary_structure(2, 1)  # in-plane face neighbours
    if border_inside:
        inner = ndimage.binary_erosion(region, cross, border_value=1)
        border = region & ~inner
    else:
        inner = region
        border = ndimage.binary_dilation(region, cross) & ~region
    out = []
    for family in (inner, border):
        rows = np.zeros((EDGE, 256))
        for z in range(EDGE):
            values = image[z][family[z]]
            if values.size:
                h = np.bincount(table[values.astype(np.intp) - mn], minlength=256)
                rows[z] = h / values.size
        out.append(rows)
    return out


def otsu_masked(image, mask, table, mn):
    values = image[mask != 0]
    counts = np.bincount(values.astype(np.intp) - mn, minlength=table.size)
    hist = np.bincount(table, weights=counts, minlength=256)
    return threshold_otsu(hist=hist)


def main():
    binary = benchlib.find_bench("bench_tools_threshold_proposal", sys.argv[1] if len(sys.argv) > 1 else None)
    image, mask = volume()
    mn, mx = int(image.min()), int(image.max())
    table = benchlib.quantised_bins(mn, mx)

    with tempfile.TemporaryDirectory() as dump:
        env = dict(os.environ, TP_BENCH_EDGE=str(EDGE), TP_BENCH_DUMP=dump)
        entries = benchlib.run_benchmarks(binary, env=env)
        # Names without the "/real_time" suffix.
        ours = {b["name"].replace("/real_time", ""): b for b in entries}
        mine = {name: np.fromfile(os.path.join(dump, name)).reshape(EDGE, 256)
                for name in ("inner_0", "border_0", "inner_1", "border_1")}

    rows = []
    for flag in (0, 1):
        t, (inner, border) = benchlib.timed(lambda: region_histograms(image, mask, flag, table, mn))
        for name, theirs in ((f"inner_{flag}", inner), (f"border_{flag}", border)):
            if not np.allclose(mine[name], theirs, rtol=1e-12, atol=0):
                sys.exit(f"region histograms differ: {name}")
        rows.append((f"region histograms, border inside {flag}", ours[f"BM_RegionHistograms/{flag}"]["seconds"], t))

    t, threshold = benchlib.timed(lambda: otsu_masked(image, mask, table, mn))
    our_bin = ours["BM_OtsuMasked"]["otsu_bin"]
    if our_bin != threshold:
        sys.exit(f"Otsu bins differ: ours {our_bin}, skimage {threshold}")
    rows.append(("Otsu of the masked region", ours["BM_OtsuMasked"]["seconds"], t))

    print(f"volume {EDGE}^3 int16, blob mask of {int(mask.sum())} voxels; results equal "
          f"(Otsu bin {int(threshold)}); memcpy of the image {ours['BM_Memcpy']['seconds'] * 1e3:.1f} ms")
    print(f"{'job':40} {'ours ms':>10} {'theirs ms':>10} {'ratio':>8}")
    for title, us, them in rows:
        print(f"{title:40} {us * 1e3:10.1f} {them * 1e3:10.1f} {us / them:8.3f}")
        benchlib.compare(title, us / them, 1.0)


if __name__ == "__main__":
    main()
