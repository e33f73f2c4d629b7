#!/usr/bin/python3
"""Times the manual segmentation kernels of bench_tools_manual against their
peers on the same inputs in the same run, checks the outputs equal and only
then prints our time divided by the peer's:

- scanline fill of a 2,000-vertex outline on a 1024^2 slice against
  skimage.draw.polygon (the masks' weighted checksums must agree);
- shortest-path closing across a 2048^2 slice (spacing 0.7 along rows, 1.3
  along columns) against skimage.graph.MCP_Geometric, 4-connected, with
  `sampling` the spacings, on the slice framed by one voxel (the path
  lengths must agree);
- the three-plane re-threshold of a 512^3 int16 volume against numpy on the
  same three planes (the label checksums must agree).

Usage (after a Release build, scripts/bench.sh compare manual_segmentation_vs_skimage):
    /usr/bin/python3 bench/manual_segmentation_vs_skimage.py [--bench PATH]
"""

import argparse
import sys

import numpy as np
from skimage.draw import polygon
from skimage.graph import MCP_Geometric

import benchlib


def star(n=2000):
    a = 2 * np.pi * np.arange(n) / n
    r = 300 + 150 * np.sin(7 * a) + 40 * np.cos(31 * a)
    return 512.37 + r * np.cos(a), 511.61 + r * np.sin(a)


def skimage_fill():
    x, y = star()
    m = np.zeros((1024, 1024), np.uint8)
    rr, cc = polygon(y, x, m.shape)
    m[rr, cc] = 1
    return m


def ring():
    y, x = np.mgrid[0:2048, 0:2048]
    dx, dy = x - 1024.0, y - 1024.0
    r = np.sqrt(dx * dx + dy * dy)
    return (r >= 500) & (r < 540) & ~((dx > 0) & (np.abs(dy) < 30))


def mcp_length(mask):
    # The walkable nodes: state 0 like the start, over the slice and a frame.
    costs = np.ones((2050, 2050))
    costs[1:-1, 1:-1][mask] = np.inf
    mcp = MCP_Geometric(costs, fully_connected=False, sampling=(0.7, 1.3))
    cumulative, _ = mcp.find_costs(starts=[(1024 + 1, 1024 + 1)], ends=[(100 + 1, 1024 + 1)])
    return cumulative[101, 1025]


def numpy_planes(vol, drawn, interp, lo, hi, pos):
    out = 0
    for k, sl in enumerate([(slice(None), slice(None), pos[0]), (slice(None), pos[1], slice(None)),
                            (pos[2], slice(None), slice(None))]):
        v, d, i = vol[sl], drawn[sl], interp[sl]
        sel = (v >= lo) & (v <= hi) & d
        label = np.where(sel, np.where(i, 1, 2), 0).astype(np.uint8)
        drawn_preview = (sel & ~i).astype(np.uint8)
        out += benchlib.weighted_checksum(label)
        del drawn_preview
    return out


def plane_inputs():
    e = 512
    z, y, x = np.meshgrid(np.arange(e), np.arange(e), np.arange(e), indexing="ij")
    vol = ((x * 7 + y * 13 + z * 3) % 1000).astype(np.int16)
    drawn = vol % 2 == 0
    interp = (x + y + z) % 5 == 0
    return vol, drawn, interp


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench")
    args = parser.parse_args()
    program = benchlib.find_bench("bench_tools_manual", args.bench)
    ours = benchlib.entries_by_job(benchlib.run_benchmarks(program))
    failed = False

    t, m = benchlib.timed(skimage_fill, 5)
    e = ours["BM_ScanlineFill"]
    if benchlib.compare("scanline_fill", e["seconds"] / t, 0.05, benchlib.checksum_agrees(e, m)):
        print(f"scanline fill 2000 vertices, 1024^2: ours {e['seconds'] * 1e3:.3f} ms, skimage {t * 1e3:.1f} ms, "
              f"ratio {e['seconds'] / t:.4f} (target <= 0.05)")
    else:
        print("scanline fill: masks differ, no ratio")
        failed = True

    mask = ring()
    t, length = benchlib.timed(lambda: mcp_length(mask), 3)
    e = ours["BM_ShortestPathClosing"]
    if benchlib.compare("shortest_path", e["seconds"] / t, 1.0, abs(e["length"] - length) < 1e-6 * max(1.0, length)):
        print(f"shortest path 2048^2: ours {e['seconds'] * 1e3:.1f} ms, MCP_Geometric {t * 1e3:.1f} ms, "
              f"ratio {e['seconds'] / t:.3f} (target <= 1.0), {e['bytes_per_pixel']:.0f} B/pixel, "
              f"length {length:.3f}")
    else:
        print(f"shortest path: lengths differ ({e['length']} against {length}), no ratio")
        failed = True

    vol, drawn, interp = plane_inputs()
    t, checksum = benchlib.timed(lambda: numpy_planes(vol, drawn, interp, 200, 700, (100, 200, 300)), 5)
    e = ours["BM_ThreePlaneRethreshold"]
    if benchlib.compare("three_plane_rethreshold", e["seconds"] / t, 1.0, e.get("checksum") == float(checksum)):
        print(f"three-plane re-threshold 512^3 int16: ours {e['seconds'] * 1e3:.3f} ms, numpy {t * 1e3:.3f} ms, "
              f"ratio {e['seconds'] / t:.3f} (target <= 1.0)")
    else:
        print("three-plane re-threshold: labels differ, no ratio")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
