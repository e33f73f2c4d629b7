#!/usr/bin/python3
"""Reads a synthetic 512 x 512 x 300 int16 CT series (one file per slice)
with our series reader (bench_dicom_series), with dcm2niix (uncompressed
NIfTI output) and with a pydicom + numpy stack, all on the same folder in this
one run; checks that the three volumes agree and prints our time divided by
each peer's (at most 1.0 means we are as fast or faster).

dcm2niix also writes its volume to disk (to a folder under /dev/shm when
there is one); pydicom and our reader only build the volume in memory.

Then opens a 512 x 512 x 600 int16 series, which the benchmark program writes
with DCMTK, through the image resource as the window's open does, each open
in a child process of its own; dcm2niix converts the same files, both timed
from process start to volume. Prints the open's peak resident memory growth
over the volume's bytes (target at most 1.15) and its time over dcm2niix's
(target at most 1.0), once the voxel sums agree.

    /usr/bin/python3 bench/dicom_series_vs_dcm2niix.py [--bench PATH] [--repetitions N]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np
import pydicom
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian, generate_uid

import benchlib

NX, NY, NZ = 512, 512, 300
CT = "1.2.840.10008.5.1.4.1.1.2"


def slice_values(z):
    i = np.arange(NX * NY, dtype=np.int64)
    return (((i * 7 + z * 131) % 4096) - 1024).astype(np.int16).reshape(NY, NX)


def write_series(folder):
    series, frame = generate_uid(), generate_uid()
    for z in range(NZ):
        meta = FileMetaDataset()
        meta.MediaStorageSOPClassUID = CT
        meta.MediaStorageSOPInstanceUID = generate_uid()
        meta.TransferSyntaxUID = ExplicitVRLittleEndian
        ds = Dataset()
        ds.file_meta = meta
        ds.is_little_endian, ds.is_implicit_VR = True, False
        ds.SOPClassUID, ds.SOPInstanceUID = CT, meta.MediaStorageSOPInstanceUID
        ds.StudyInstanceUID, ds.SeriesInstanceUID, ds.FrameOfReferenceUID = generate_uid(), series, frame
        ds.Modality, ds.ImageType = "CT", ["ORIGINAL", "PRIMARY", "AXIAL"]
        ds.PatientName, ds.PatientID = "Bench^Series", "BENCH"
        ds.InstanceNumber = z + 1
        ds.ImagePositionPatient = [-128, -128, z * 0.5]
        ds.ImageOrientationPatient = [1, 0, 0, 0, 1, 0]
        ds.PixelSpacing, ds.SliceThickness = [0.5, 0.5], 0.5
        ds.RescaleIntercept, ds.RescaleSlope = -1024, 1
        ds.Rows, ds.Columns, ds.SamplesPerPixel = NY, NX, 1
        ds.PhotometricInterpretation = "MONOCHROME2"
        ds.BitsAllocated, ds.BitsStored, ds.HighBit, ds.PixelRepresentation = 16, 16, 15, 1
        ds.PixelData = slice_values(z).tobytes()
        # Written in a shuffled order of names, so that no reader gets the
        # slices sorted for free.
        ds.save_as(os.path.join(folder, "im%05d.dcm" % ((z * 7919) % NZ)), write_like_original=False)


def pydicom_stack(folder):
    slices = [pydicom.dcmread(os.path.join(folder, f)) for f in os.listdir(folder)]
    slices.sort(key=lambda s: float(s.ImagePositionPatient[2]))
    return np.stack([s.pixel_array for s in slices])


def run_dcm2niix(folder, out):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    subprocess.run(["dcm2niix", "-z", "n", "-b", "n", "-f", "vol", "-o", out, folder], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def read_nifti(path):
    with open(path, "rb") as f:
        header = f.read(348)
    dims = np.frombuffer(header, dtype="<i2", count=8, offset=40)
    datatype = int(np.frombuffer(header, dtype="<i2", count=1, offset=70)[0])
    offset = int(np.frombuffer(header, dtype="<f4", count=1, offset=108)[0])
    if datatype != 4:
        sys.exit("dcm2niix wrote data type %d, not int16" % datatype)
    data = np.fromfile(path, dtype="<i2", offset=offset)
    return data.reshape(dims[3], dims[2], dims[1])


def same_up_to_flips(a, b):
    for fz in (False, True):
        for fy in (False, True):
            c = b[::-1] if fz else b
            c = c[:, ::-1] if fy else c
            if c.shape == a.shape and np.array_equal(a, c):
                return True
    return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench")
    parser.add_argument("--repetitions", type=int, default=3)
    args = parser.parse_args()
    bench = benchlib.find_bench("bench_dicom_series", args.bench)
    if not shutil.which("dcm2niix"):
        sys.exit("dcm2niix not found (Debian package dcm2niix)")
    scratch = "/dev/shm" if os.path.isdir("/dev/shm") else None
    with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory(dir=scratch) as out:
        write_series(folder)
        reference = np.stack([slice_values(z) for z in range(NZ)])

        t_pydicom, stack = benchlib.timed(lambda: pydicom_stack(folder), args.repetitions)
        if not np.array_equal(stack, reference):
            sys.exit("pydicom stack differs from the written series")
        t_dcm2niix = benchlib.best_of(lambda: run_dcm2niix(folder, out), args.repetitions)
        niftis = [f for f in os.listdir(out) if f.endswith(".nii")]
        if len(niftis) != 1 or not same_up_to_flips(reference, read_nifti(os.path.join(out, niftis[0]))):
            sys.exit("dcm2niix output differs from the written series")

        env = dict(os.environ, QV_DICOM_SERIES_DIR=folder)
        runs = benchlib.run_benchmarks(bench, ["--benchmark_repetitions=%d" % args.repetitions,
                                               "--benchmark_filter=BM_DcmReadSeries"], env)
        ours = [r for r in runs if r.get("run_type", "iteration") == "iteration"]
        if not ours:
            sys.exit("no result from bench_dicom_series")
        t_ours = min(r["seconds"] for r in ours)
        z = np.arange(NZ, dtype=np.float64)[:, None, None]
        if (int(ours[0]["slices"]) != NZ or ours[0]["sum"] != float(reference.sum(dtype=np.float64))
                or ours[0]["weighted"] != float((reference * z).sum())):
            sys.exit("our volume differs from the written series")

    print("512 x 512 x 300 int16 CT series, one file per slice (best of %d):" % args.repetitions)
    print("  ours (krv::DcmReadSeries) %.1f ms" % (t_ours * 1e3))
    print("  dcm2niix (uncompressed NIfTI) %.1f ms   ratio ours/dcm2niix = %.3f" % (t_dcm2niix * 1e3, t_ours / t_dcm2niix))
    print("  pydicom + numpy stack %.1f ms   ratio ours/pydicom = %.3f" % (t_pydicom * 1e3, t_ours / t_pydicom))
    benchlib.compare("read_series/dcm2niix", t_ours / t_dcm2niix, 1.0)
    benchlib.compare("read_series/pydicom", t_ours / t_pydicom, 1.0)
    return open_through_resource(bench, args.repetitions, scratch)


def open_through_resource(bench, repetitions, scratch):
    with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory(dir=scratch) as out:
        # The benchmark program writes the series (DCMTK) on its first run.
        env = dict(os.environ, QV_DICOM_OPEN_DIR=folder)
        runs = benchlib.run_benchmarks(bench, ["--benchmark_filter=BM_ResourceOpenSeries"], env)
        ours = [r for r in runs if r.get("run_type", "iteration") == "iteration"]
        if not ours or "error_message" in ours[0]:
            sys.exit("no result from BM_ResourceOpenSeries")
        entry = ours[0]
        t_ours = entry["seconds"]
        t_dcm2niix = benchlib.best_of(lambda: run_dcm2niix(folder, out), repetitions)
        niftis = [f for f in os.listdir(out) if f.endswith(".nii")]
        if len(niftis) != 1:
            sys.exit("dcm2niix wrote %d volumes" % len(niftis))
        theirs = read_nifti(os.path.join(out, niftis[0]))
        z = np.arange(theirs.shape[0], dtype=np.float64)[:, None, None]
        slice_sums = theirs.sum(axis=(1, 2), dtype=np.float64)
        weighted = {float((slice_sums * z[:, 0, 0]).sum()), float((slice_sums[::-1] * z[:, 0, 0]).sum())}
        if (entry["int16"] != 1 or int(entry["slices"]) != theirs.shape[0]
                or entry["sum"] != float(slice_sums.sum()) or entry["weighted"] not in weighted):
            sys.exit("our opened volume differs from dcm2niix's")
        peak = entry["peak_over_volume"]
    print("512 x 512 x %d int16 series opened through the image resource (DCMTK-written):" % theirs.shape[0])
    print("  ours (KRV_ResourceImage::load, child process) %.1f ms" % (t_ours * 1e3))
    print("  dcm2niix (uncompressed NIfTI to tmpfs) %.1f ms   ratio ours/dcm2niix = %.3f (target <= 1.0)"
          % (t_dcm2niix * 1e3, t_ours / t_dcm2niix))
    print("  peak resident growth / volume bytes = %.3f (target <= 1.15)" % peak)
    benchlib.compare("open_series/dcm2niix", t_ours / t_dcm2niix, 1.0)
    benchlib.compare("open_series_peak_memory/volume", peak, 1.15)
    return 0


if __name__ == "__main__":
    sys.exit(main())
