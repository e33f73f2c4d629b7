#!/usr/bin/python3
"""Runs bench_vtk_marching_cubes and prints, per 512^3 mask (a sphere and a
noisy mask of many objects), our surface extraction time divided by that of
VTK's vtkDiscreteMarchingCubes and of vtkDiscreteFlyingEdges3D, all measured
in the same run on the same voxels (wall-clock time; our filter and Flying
Edges use every core, vtkDiscreteMarchingCubes one), and both of the first
two held to one core.

Usage (after a Release build, e.g. in build/mc-rel):
    /usr/bin/python3 bench/marching_cubes_vs_vtk.py [--bench PATH] [--repetitions N]
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

import benchlib

MASKS = {0: "sphere", 1: "noisy"}
OURS = "BM_OursBool"
PEERS = {"vtkDiscreteMarchingCubes": "BM_Vtk<vtkDiscreteMarchingCubes>",
         "vtkDiscreteFlyingEdges3D": "BM_Vtk<vtkDiscreteFlyingEdges3D>"}


def find_bench(explicit):
    return benchlib.find_bench("bench_vtk_marching_cubes", explicit)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench")
    parser.add_argument("--repetitions", type=int, default=3)
    args = parser.parse_args()
    bench = find_bench(args.bench)
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "mc.json")
        subprocess.run([bench, "--benchmark_repetitions=%d" % args.repetitions,
                        "--benchmark_out=" + out, "--benchmark_out_format=json"],
                       check=True, stdout=subprocess.DEVNULL)
        with open(out) as f:
            runs = json.load(f)["benchmarks"]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    best = {}
    triangles = {}
    for b in runs:
        if b.get("run_type", "iteration") != "iteration":
            continue
        full = b.get("run_name", b["name"])
        if "/mask:" not in full:
            continue  # the warm-up
        name = full.split("/mask:")[0]
        mask = int(full.split("/mask:")[1].split("/")[0])
        t = b["real_time"] * scale[b["time_unit"]]
        key = (name, mask)
        best[key] = min(best.get(key, t), t)
        triangles[key] = int(b.get("triangles", 0))
    failed = False
    for mask, label in MASKS.items():
        ours = best.get((OURS, mask))
        if ours is None:
            sys.exit("no result for %s on the %s mask" % (OURS, label))
        print("%s mask (512^3): ours %.1f ms, %d triangles" % (label, ours, triangles[(OURS, mask)]))
        for peer, name in PEERS.items():
            theirs = best.get((name, mask))
            if theirs is None:
                sys.exit("no result for %s on the %s mask" % (name, label))
            # Both peers make the same surface of a binary mask: no ratio unless
            # their triangle counts equal ours.
            same = triangles[(name, mask)] == triangles[(OURS, mask)]
            benchlib.compare(f"{label}/{peer}", ours / theirs, 1.0, same)
            if not same:
                print("  %s %.1f ms (%d triangles)   OUTPUTS DIFFERENT, no ratio"
                      % (peer, theirs, triangles[(name, mask)]))
                failed = True
                continue
            print("  %s %.1f ms (%d triangles)   ratio ours/%s = %.3f"
                  % (peer, theirs, triangles[(name, mask)], peer, ours / theirs))
        one = best.get(("BM_OursBoolOneCore", mask))
        fe1 = best.get(("BM_FlyingEdgesOneCore", mask))
        if one is not None and fe1 is not None:
            print("  one core: ours %.1f ms, vtkDiscreteFlyingEdges3D %.1f ms   ratio = %.3f" % (one, fe1, one / fe1))
            benchlib.compare(f"{label}/vtkDiscreteFlyingEdges3D/one_core", one / fe1, 1.0)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
