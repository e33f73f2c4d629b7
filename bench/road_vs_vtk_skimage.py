#!/usr/bin/python3
"""Times the road of bench_road (open a 512^3 CT-like MetaImage, threshold the
bone, keep the region of a seed, mesh with smoothing and 50 % decimation,
write STL) against VTK and scikit-image doing the same in the same run, stage
by stage, and prints our time divided by theirs.

The peer in its best form: vtkMetaImageReader, a numpy threshold,
skimage.segmentation.flood from the seed (six neighbours, as ours),
vtkDiscreteFlyingEdges3D, vtkWindowedSincPolyDataFilter, vtkQuadricDecimation
to half the triangles, binary vtkSTLWriter. The STL save is timed as the
program saves: written beside the target, flushed to disk, then renamed over
it (a save never leaves a half-written file in place). Before a ratio prints, the
outputs must agree: the region masks voxel for voxel, the STL files' triangle
counts within 2 %, their enclosed volumes within 1 %, and the symmetric
Hausdorff distance of their surfaces under two voxels.

Usage (after a Release build):
    /usr/bin/python3 bench/road_vs_vtk_skimage.py [--bench build/release/bin/bench_road]
"""

import argparse
import os
import sys
import tempfile

import numpy as np
from skimage.segmentation import flood
from vtkmodules.util.numpy_support import numpy_to_vtk, vtk_to_numpy
from vtkmodules.vtkCommonDataModel import vtkImageData
from vtkmodules.vtkFiltersCore import vtkMassProperties, vtkQuadricDecimation, vtkTriangleFilter
from vtkmodules.vtkFiltersCore import vtkWindowedSincPolyDataFilter
from vtkmodules.vtkFiltersGeneral import vtkDiscreteFlyingEdges3D
from vtkmodules.vtkFiltersModeling import vtkHausdorffDistancePointSetFilter
from vtkmodules.vtkIOGeometry import vtkSTLReader, vtkSTLWriter
from vtkmodules.vtkIOImage import vtkMetaImageReader

import benchlib

# The recipe of bench/RoadBench.cpp.
EDGE = 512
SPACING = 0.8
ORIGIN = (-204.8, -204.8, -120.0)
BONE = (300, 3071)
SEED = (170, 256, 256)  # x, y, z
BALLS = ((170, 256, 256, 100), (370, 256, 256, 80), (370, 256, 340, 45))


def noise(i, r):
    i = i.astype(np.uint32)
    i ^= i >> np.uint32(16)
    i *= np.uint32(0x7FEB352D)
    i ^= i >> np.uint32(15)
    i *= np.uint32(0x846CA68B)
    i ^= i >> np.uint32(16)
    return (i % np.uint32(2 * r + 1)).astype(np.int32) - r


def write_volume(header):
    y, x = np.mgrid[0:EDGE, 0:EDGE].astype(np.int64)
    body = (x - 256) ** 2 + (y - 256) ** 2 < 240 * 240
    raw = os.path.splitext(header)[0] + ".raw"
    with open(raw, "wb") as out:
        for z in range(EDGE):
            index = (x + EDGE * (y + EDGE * z)).astype(np.uint32)
            n = noise(index, 60)
            bone = np.zeros((EDGE, EDGE), dtype=bool)
            for cx, cy, cz, r in BALLS:
                bone |= (x - cx) ** 2 + (y - cy) ** 2 + (z - cz) ** 2 < r * r
            hu = np.where(index % np.uint32(7919) == 0, 500, 40 + n)
            hu = np.where(bone, 900 + 4 * n, hu)
            hu = np.where(body, hu, -1000 + n)
            hu.astype("<i2").tofile(out)
    with open(header, "w") as h:
        h.write("ObjectType = Image\nNDims = 3\nBinaryData = True\nBinaryDataByteOrderMSB = False\n"
                "CompressedData = False\nOffset = %g %g %g\nElementSpacing = %g %g %g\n"
                "DimSize = %d %d %d\nElementType = MET_SHORT\nElementDataFile = %s\n"
                % (*ORIGIN, SPACING, SPACING, SPACING, EDGE, EDGE, EDGE, os.path.basename(raw)))


def read(header):
    reader = vtkMetaImageReader()
    reader.SetFileName(header)
    reader.Update()
    return reader.GetOutput()


def threshold(image):
    v = vtk_to_numpy(image.GetPointData().GetScalars()).reshape(EDGE, EDGE, EDGE)
    return (v >= BONE[0]) & (v <= BONE[1])


def region(inside):
    x, y, z = SEED
    return flood(inside, (z, y, x), connectivity=1)


def as_image(mask, like):
    # A zero-copy uint8 view of the bool mask on the volume's grid.
    image = vtkImageData()
    image.SetDimensions(like.GetDimensions())
    image.SetSpacing(like.GetSpacing())
    image.SetOrigin(like.GetOrigin())
    image.GetPointData().SetScalars(numpy_to_vtk(mask.view(np.uint8).reshape(-1), deep=False))
    return image


def surface(image):
    contour = vtkDiscreteFlyingEdges3D()
    contour.SetInputData(image)
    contour.SetValue(0, 1)
    contour.ComputeNormalsOff()
    contour.ComputeGradientsOff()
    contour.ComputeScalarsOff()
    contour.Update()
    return contour.GetOutput()


def smooth(mesh):
    sinc = vtkWindowedSincPolyDataFilter()
    sinc.SetInputData(mesh)
    sinc.SetNumberOfIterations(15)
    sinc.SetPassBand(0.1)
    sinc.NormalizeCoordinatesOn()
    sinc.BoundarySmoothingOff()
    sinc.FeatureEdgeSmoothingOff()
    sinc.NonManifoldSmoothingOn()
    sinc.Update()
    return sinc.GetOutput()


def decimate(mesh):
    quadric = vtkQuadricDecimation()
    quadric.SetInputData(mesh)
    quadric.SetTargetReduction(0.5)
    quadric.VolumePreservationOn()
    quadric.Update()
    return quadric.GetOutput()


def write_stl(mesh, path):
    part = path + ".part"
    writer = vtkSTLWriter()
    writer.SetInputData(mesh)
    writer.SetFileTypeToBinary()
    writer.SetFileName(part)
    if writer.Write() != 1:
        sys.exit("STL not written: " + path)
    fd = os.open(part, os.O_RDONLY)
    try:
        os.fsync(fd)
    finally:
        os.close(fd)
    os.replace(part, path)


def read_stl(path):
    reader = vtkSTLReader()
    reader.SetFileName(path)
    reader.Update()
    return reader.GetOutput()


def volume_of(mesh):
    tri = vtkTriangleFilter()
    tri.SetInputData(mesh)
    mass = vtkMassProperties()
    mass.SetInputConnection(tri.GetOutputPort())
    mass.Update()
    return mass.GetVolume()


def hausdorff(a, b):
    # Each surface's points to the other's triangles, both ways.
    distance = vtkHausdorffDistancePointSetFilter()
    distance.SetInputData(0, a)
    distance.SetInputData(1, b)
    distance.SetTargetDistanceMethodToPointToCell()
    distance.Update()
    return distance.GetHausdorffDistance()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bench", help="path of bench_road (Release build)")
    parser.add_argument("--repeats", type=int, default=3, help="peer runs per stage (best is kept)")
    args = parser.parse_args()
    bench = benchlib.find_bench("bench_road", args.bench)

    with tempfile.TemporaryDirectory() as folder:
        header = os.path.join(folder, "road.mhd")
        write_volume(header)
        env = dict(os.environ, VORL_ROAD_FILE=header, VORL_ROAD_RESULT_DIR=folder)
        ours = benchlib.entries_by_job(benchlib.run_benchmarks(bench, ["--benchmark_filter=BM_Road_"], env))

        r = args.repeats
        t_open, image = benchlib.timed(lambda: read(header), r)
        t_threshold, inside = benchlib.timed(lambda: threshold(image), r)
        t_region, theirs = benchlib.timed(lambda: region(inside), r)
        del inside
        grid = as_image(theirs, image)
        t_contour, contour = benchlib.timed(lambda: surface(grid), r)
        t_smooth, smoothed = benchlib.timed(lambda: smooth(contour), r)
        t_decimate, decimated = benchlib.timed(lambda: decimate(smoothed), r)
        peer_stl = os.path.join(folder, "peer.stl")
        t_stl, _ = benchlib.timed(lambda: write_stl(decimated, peer_stl), r)
        t_mesh = t_contour + t_smooth + t_decimate

        mask = np.fromfile(os.path.join(folder, "region.raw"), dtype=np.uint8).reshape(theirs.shape)
        same_mask = np.array_equal(mask.astype(bool), theirs)
        del mask, image
        a, b = read_stl(os.path.join(folder, "road.stl")), read_stl(peer_stl)
        ta, tb = a.GetNumberOfPolys(), b.GetNumberOfPolys()
        va, vb = volume_of(a), volume_of(b)
        h = hausdorff(a, b)
        same_count = tb > 0 and abs(ta - tb) <= 0.02 * tb
        same_volume = vb > 0 and abs(va - vb) <= 0.01 * vb
        near = h < 2 * SPACING
        print(f"region voxels: ours {int(np.count_nonzero(theirs)) if same_mask else -1} "
              f"masks {'equal' if same_mask else 'DIFFERENT'}")
        print(f"STL triangles: ours {ta} peer {tb} ({100.0 * (ta - tb) / max(tb, 1):+.2f} %, at most 2 %)")
        print(f"STL volume mm^3: ours {va:.0f} peer {vb:.0f} ({100.0 * (va - vb) / max(vb, 1e-9):+.3f} %,"
              f" at most 1 %)")
        print("bounds: ours " + " ".join(f"{v:.2f}" for v in a.GetBounds()) + "; peer "
              + " ".join(f"{v:.2f}" for v in b.GetBounds()))
        print(f"Hausdorff distance: {h:.3f} mm ({h / SPACING:.2f} voxels, under 2)")
        same = same_mask and same_count and same_volume and near

        def seconds(job):
            entry = ours.get(job)
            return entry["seconds"] if entry else float("nan")

        rows = [
            ("open MetaImage", seconds("BM_Road_Open"), t_open, same, "vtkMetaImageReader"),
            ("threshold", seconds("BM_Road_Threshold"), t_threshold, same, "numpy"),
            ("region from seed", seconds("BM_Road_Region"), t_region, same, "skimage flood"),
            ("mesh, smoothing, 50 % decimation", seconds("BM_Road_Mesh"), t_mesh, same,
             f"flying edges {t_contour * 1e3:.0f} + sinc {t_smooth * 1e3:.0f} + quadric {t_decimate * 1e3:.0f} ms"),
            ("STL", seconds("BM_Road_Stl"), t_stl, same, "vtkSTLWriter"),
            ("whole road", seconds("BM_Road_Whole"),
             t_open + t_threshold + t_region + t_mesh + t_stl, same, "sum of the peer's stages; target at most 1.0", 1.0),
        ]
        ok = benchlib.print_rows("peer", rows, peer="peer")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
