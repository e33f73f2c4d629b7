#!/usr/bin/env python3
"""The mesh measures of the structure analysis against the same VTK filters
run from Python on the same 2-million-triangle ellipsoid: edge extraction,
mass properties, mean curvature and the barycentre (numpy); every point of
the ellipsoid lies on its hull, so Python has no diameter in reach here and
the benchmark compares that one with the same search in-process. The values
are checked against the benchmark's before the times print."""

import argparse
import sys

import numpy as np
import vtk
from vtk.util.numpy_support import vtk_to_numpy

import benchlib


def ellipsoid_mesh():
    s = vtk.vtkSphereSource()
    s.SetThetaResolution(1000)
    s.SetPhiResolution(1002)
    s.SetRadius(1.0)
    s.Update()
    pd = vtk.vtkPolyData()
    pd.DeepCopy(s.GetOutput())
    pts = vtk_to_numpy(pd.GetPoints().GetData())
    # In double, then stored in the points' own type, as the benchmark does.
    pts[:] = (pts.astype(np.float64) * [60.0, 40.0, 25.0] + [5.0, -3.0, 1.0]).astype(pts.dtype)
    pd.GetPoints().Modified()
    return pd


def measures(pd):
    edges = vtk.vtkExtractEdges()
    edges.SetInputData(pd)
    edges.Update()
    mass = vtk.vtkMassProperties()
    mass.SetInputData(pd)
    mass.Update()
    curv = vtk.vtkCurvatures()
    curv.SetCurvatureTypeToMean()
    curv.SetInputData(pd)
    curv.Update()
    pts = vtk_to_numpy(pd.GetPoints().GetData()).astype(np.float64)
    return {"edges": edges.GetOutput().GetLines().GetNumberOfCells(), "volume": mass.GetVolume(),
            "area": mass.GetSurfaceArea(),
            "curvature": float(vtk_to_numpy(curv.GetOutput().GetPointData().GetScalars()).mean()),
            "barycentre_x": float(pts[:, 0].mean())}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bench", help="path of bench_tools_structure_analysis")
    args = parser.parse_args()
    ours = benchlib.run_benchmarks(benchlib.find_bench("bench_tools_structure_analysis", args.bench))[0]
    pd = ellipsoid_mesh()
    seconds, theirs = benchlib.timed(lambda: measures(pd), 2)
    for key, value in theirs.items():
        tolerance = 1e-6 * max(1.0, abs(value))
        if abs(ours[key] - value) > tolerance:
            print(f"{key}: ours {ours[key]!r}, VTK from Python {value!r}", file=sys.stderr)
            benchlib.compare("measures_as_the_tool/filters_once", None, 1.0, False)
            return 1
    print(f"triangles {ours['triangles']:.0f}: ours {ours['tool_s']:.3f} s as the tool runs them, "
          f"{ours['peer_s']:.3f} s the filters once (ratio {ours['ratio']:.3f}); "
          f"the same filters from Python {seconds:.3f} s (ratio {ours['tool_s'] / seconds:.3f})")
    benchlib.compare("measures_as_the_tool/filters_once", ours["ratio"], 1.0)
    benchlib.compare("measures_as_the_tool/python_filters", ours["tool_s"] / seconds, 1.0)
    return 0


if __name__ == "__main__":
    sys.exit(main())
