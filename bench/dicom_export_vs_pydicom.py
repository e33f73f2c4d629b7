#!/usr/bin/python3
"""Writes a 512 x 512 x 300 int16 volume as one DICOM file per slice with our
export (bench_dicom_export, dcm::exportDatasetToSliceFiles) and with pydicom
(Dataset.save_as per slice), both into folders on tmpfs, in this one run.
pydicom writes the same data sets as ours: our first file is its template,
and each slice gets its pixel data, its position and a new instance UID, as
ours do. Checks that both folders hold the same slices (pixel data of every
file, and the attributes of the first) before it prints our time divided by
pydicom's (target at most 0.5).

    /usr/bin/python3 bench/dicom_export_vs_pydicom.py [--bench PATH] [--repetitions N]
"""

import argparse
import os
import sys
import tempfile

import numpy as np
import pydicom
from pydicom.uid import generate_uid

import benchlib

NX, NY, NZ = 512, 512, 300


def volume():
    z = np.arange(NZ, dtype=np.int64)[:, None]
    i = np.arange(NX * NY, dtype=np.int64)[None, :]
    return (((i * 7 + z * 131) % 4096) - 1024).astype(np.int16).reshape(NZ, NY, NX)


def slice_names(folder):
    return [os.path.join(folder, "slice_%03d.dcm" % z) for z in range(NZ)]


def pydicom_export(template, slices, names):
    """What our export does per slice, with pydicom: the shared data set gets
    the slice's position, pixel data and a new SOP Instance UID, then is saved."""
    ds = template
    for z, name in enumerate(names):
        ds.ImagePositionPatient = [-128.0, -128.0, 0.5 * z]
        ds.PixelData = slices[z].tobytes()
        uid = generate_uid()
        ds.SOPInstanceUID = uid
        ds.file_meta.MediaStorageSOPInstanceUID = uid
        ds.save_as(name, write_like_original=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench")
    parser.add_argument("--repetitions", type=int, default=3)
    args = parser.parse_args()
    bench = benchlib.find_bench("bench_dicom_export", args.bench)
    if not os.path.isdir("/dev/shm"):
        sys.exit("no tmpfs at /dev/shm")
    reference = volume()
    with tempfile.TemporaryDirectory(dir="/dev/shm") as ours, tempfile.TemporaryDirectory(dir="/dev/shm") as theirs:
        env = dict(os.environ, QV_DICOM_EXPORT_DIR=ours)
        runs = benchlib.run_benchmarks(bench, ["--benchmark_repetitions=%d" % args.repetitions,
                                               "--benchmark_filter=BM_DicomSliceExport"], env)
        entries = [r for r in runs if r.get("run_type", "iteration") == "iteration"]
        if not entries or "error_message" in entries[0]:
            sys.exit("no result from bench_dicom_export")
        t_ours = min(r["seconds"] for r in entries)
        z = np.arange(NZ, dtype=np.float64)[:, None, None]
        if (int(entries[0]["slices"]) != NZ or entries[0]["sum"] != float(reference.sum(dtype=np.float64))
                or entries[0]["weighted"] != float((reference * z).sum())):
            sys.exit("our volume differs from the script's")

        our_names = slice_names(ours)
        template = pydicom.dcmread(our_names[0])
        their_names = slice_names(theirs)
        slices = [reference[k] for k in range(NZ)]
        t_pydicom = benchlib.best_of(lambda: pydicom_export(template, slices, their_names), args.repetitions)

        # The two folders hold the same slices, and both hold the volume.
        first_ours, first_theirs = pydicom.dcmread(our_names[0]), pydicom.dcmread(their_names[0])
        for keyword in ("SOPClassUID", "Rows", "Columns", "BitsAllocated", "PixelRepresentation",
                        "PixelSpacing", "SeriesInstanceUID", "RescaleIntercept", "RescaleSlope"):
            if first_ours.get(keyword) != first_theirs.get(keyword):
                sys.exit("the first files differ in %s" % keyword)
        for k in range(NZ):
            a, b = pydicom.dcmread(our_names[k]), pydicom.dcmread(their_names[k])
            if a.PixelData != b.PixelData or not np.array_equal(a.pixel_array, reference[k]):
                sys.exit("slice %d differs" % k)
            if abs(float(a.ImagePositionPatient[2]) - float(b.ImagePositionPatient[2])) > 1e-9:
                sys.exit("slice %d lies elsewhere" % k)
        size_ours = sum(os.path.getsize(n) for n in our_names)
        size_theirs = sum(os.path.getsize(n) for n in their_names)

    print("512 x 512 x 300 int16 volume exported as one DICOM file per slice to tmpfs (best of %d):"
          % args.repetitions)
    print("  ours (dcm::exportDatasetToSliceFiles) %.1f ms, %.1f MB" % (t_ours * 1e3, size_ours / 1e6))
    print("  pydicom save_as per slice %.1f ms, %.1f MB   ratio ours/pydicom = %.3f (target <= 0.5)"
          % (t_pydicom * 1e3, size_theirs / 1e6, t_ours / t_pydicom))
    benchlib.compare("slice_export/pydicom", t_ours / t_pydicom, 0.5)
    return 0


if __name__ == "__main__":
    sys.exit(main())
