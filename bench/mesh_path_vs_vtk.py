#!/usr/bin/python3
"""Runs bench_mesh_path: the window's mask-to-mesh path for a mask alone (pad
check, contour, point normals, clean-up; no smoothing, no decimation) on a
packed 512 x 512 x 600 mask against vtkDiscreteFlyingEdges3D with
vtkTriangleMeshPointNormals on the same voxels, both sides in interleaved
pairs in one process, every thread VTK's and ours may take. The program
checks the outputs first (the same triangles up to their order, normals
within its stated angles) and prints the ratio of the medians, held to 0.7,
and our run's peak memory in meshes, held to 1.5.

Usage (after a Release build):
    /usr/bin/python3 bench/mesh_path_vs_vtk.py [--bench PATH] [--pairs N]
"""

import argparse
import subprocess
import sys

import benchlib


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench")
    parser.add_argument("--pairs", type=int, default=7)
    args = parser.parse_args()
    program = benchlib.find_bench("bench_mesh_path", args.bench)
    run = subprocess.run([program, f"--pairs={args.pairs}"], capture_output=True, text=True)
    lines = run.stdout.splitlines()
    for line in lines:
        print(line, flush=True)
    rows = [line for line in lines if line.startswith("COMPARE ")]
    if run.returncode != 0 or len(rows) != 2:
        print(run.stderr, file=sys.stderr)
        if not rows:
            benchlib.compare("mesh_path/flying_edges_point_normals", None, 0.7, False)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
