#!/usr/bin/python3
"""Runs bench_tools_geometry and prints, from the same run: the smallest
distance from one organ-like mesh's vertices to another's triangles (about
500k triangles each) by our octree search, by VTK's
vtkImplicitPolyDataDistance at every vertex and by CGAL's AABB tree, each
building its own structures from the meshes; the distances must agree. Then
the voxel faces of a 512^3 sphere mask against a pass that only counts them
(the face counts must agree). Ratios are our time over the other's.

Usage (after a Release build, e.g. scripts/bench.sh or build/release):
    /usr/bin/python3 bench/geometry_vs_vtk_cgal.py [--bench PATH] [--repetitions N]

VTK's side answers one vertex at a time through its cell locator and runs
for about a minute.
"""

import argparse
import sys

import benchlib


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench")
    parser.add_argument("--repetitions", type=int, default=1)
    args = parser.parse_args()
    bench = benchlib.find_bench("bench_tools_geometry", args.bench)
    runs = benchlib.run_benchmarks(bench, ["--benchmark_repetitions=%d" % args.repetitions])
    best, counters = {}, {}
    for b in runs:
        if b.get("run_type", "iteration") != "iteration":
            continue
        name = b.get("run_name", b["name"]).split("/")[0]
        best[name] = min(best.get(name, b["seconds"]), b["seconds"])
        counters[name] = b
    failed = False

    ours = counters["BM_NearestVertexOurs"]["distance"]
    print("smallest vertex-to-triangle distance: %.9f mm (%d vertices, %d triangles)" % (
        ours, counters["BM_NearestVertexOurs"]["vertices"], counters["BM_NearestVertexOurs"]["triangles"]))
    for peer, label in (("BM_NearestVertexVtk", "vtkImplicitPolyDataDistance"),
                        ("BM_NearestVertexCgal", "CGAL AABB_tree")):
        d = counters[peer]["distance"]
        if abs(d - ours) > 1e-9 * max(1.0, abs(ours)):
            print("  %s gives %.12f, ours %.12f: NOT EQUAL" % (label, d, ours))
            benchlib.compare(peer, None, 1.0, False)
            failed = True
            continue
        benchlib.compare(peer, best["BM_NearestVertexOurs"] / best[peer], 1.0)
        print("  ours %.1f ms, %s %.1f ms, ratio %.3f" % (
            best["BM_NearestVertexOurs"] * 1e3, label, best[peer] * 1e3, best["BM_NearestVertexOurs"] / best[peer]))

    faces, counted = counters["BM_VoxelFacesOurs"]["faces"], counters["BM_VoxelFacesCountOnly"]["faces"]
    if faces != counted:
        print("voxel faces: %d extracted, %d counted: NOT EQUAL" % (faces, counted))
        benchlib.compare("voxel_faces/counting_only", None, None, False)
        failed = True
    else:
        print("voxel faces of a 512^3 sphere (%d faces): ours %.1f ms, counting only %.1f ms, ratio %.3f (reported beside, no target)" % (
            faces, best["BM_VoxelFacesOurs"] * 1e3, best["BM_VoxelFacesCountOnly"] * 1e3,
            best["BM_VoxelFacesOurs"] / best["BM_VoxelFacesCountOnly"]))
        benchlib.compare("voxel_faces/counting_only", best["BM_VoxelFacesOurs"] / best["BM_VoxelFacesCountOnly"], None)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
