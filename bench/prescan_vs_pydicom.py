#!/usr/bin/python3
"""Prescans 1,000 CT files (256 x 256 int16, 20 series of 50 files; pydicom
writes them) with our prescanner (bench_dicom_prescan: one prescanner, one
file after another, each file probed, read to its pixel data, keyed and
validated) and reads the same files with pydicom.dcmread(stop_before_pixels=
True), building the same patient, study and series keys. Both sides run
warm (the files read once before timing), single-threaded, best of N. The
ratio ours/pydicom prints only once the keys of every file agree (target at
most 0.3).

    /usr/bin/python3 bench/prescan_vs_pydicom.py [--bench PATH] [--repetitions N]
"""

import argparse
import os
import sys
import tempfile

import numpy as np
import pydicom
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian, generate_uid

import benchlib

FILES, SERIES, SIDE = 1000, 20, 256
CT = "1.2.840.10008.5.1.4.1.1.2"


def write_folder(folder):
    pixels = np.full((SIDE, SIDE), 100, dtype=np.int16).tobytes()
    for i in range(FILES):
        series = i % SERIES
        meta = FileMetaDataset()
        meta.MediaStorageSOPClassUID = CT
        meta.MediaStorageSOPInstanceUID = generate_uid()
        meta.TransferSyntaxUID = ExplicitVRLittleEndian
        ds = Dataset()
        ds.file_meta = meta
        ds.is_little_endian, ds.is_implicit_VR = True, False
        ds.SOPClassUID, ds.SOPInstanceUID = CT, meta.MediaStorageSOPInstanceUID
        ds.PatientName, ds.PatientID = "Bench^Patient%d" % (series // 4), "P%d" % (series // 4)
        ds.StudyInstanceUID = "1.2.826.0.1.3680043.99.20.%d" % (series // 2)
        ds.SeriesInstanceUID = "1.2.826.0.1.3680043.99.21.%d" % series
        ds.Modality, ds.ImageType = "CT", ["ORIGINAL", "PRIMARY", "AXIAL"]
        ds.InstanceNumber = i // SERIES + 1
        ds.ImagePositionPatient = [0, 0, i // SERIES]
        ds.ImageOrientationPatient = [1, 0, 0, 0, 1, 0]
        ds.PixelSpacing, ds.SliceThickness = [0.5, 0.5], 1
        ds.Rows, ds.Columns, ds.SamplesPerPixel = SIDE, SIDE, 1
        ds.PhotometricInterpretation = "MONOCHROME2"
        ds.BitsAllocated, ds.BitsStored, ds.HighBit, ds.PixelRepresentation = 16, 16, 15, 1
        # What a scanner writes besides: the attributes the CT rules ask for.
        ds.PatientBirthDate, ds.PatientSex = "19700101", "O"
        ds.StudyDate, ds.StudyTime, ds.StudyID, ds.AccessionNumber = "20240101", "120000", "S1", ""
        ds.ReferringPhysicianName, ds.Manufacturer, ds.SeriesNumber = "", "Bench", series + 1
        ds.FrameOfReferenceUID, ds.PositionReferenceIndicator = "1.2.826.0.1.3680043.99.22.%d" % series, ""
        ds.RescaleIntercept, ds.RescaleSlope, ds.KVP, ds.AcquisitionNumber = -1024, 1, 120, 1
        ds.PixelData = pixels
        ds.save_as(os.path.join(folder, "im%04d.dcm" % i), write_like_original=False)


def keys_of(path):
    """The patient, study and series keys of a single-frame file, as the
    prescan makes them: Patient ID, Study Instance UID, and Series Instance
    UID followed by the three Image Type values."""
    ds = pydicom.dcmread(path, stop_before_pixels=True)
    image_type = list(ds.get("ImageType", [])) + ["", "", ""]
    return (str(ds.get("PatientID", "")), str(ds.get("StudyInstanceUID", "")),
            str(ds.get("SeriesInstanceUID", "")) + "".join(image_type[:3]))


def pydicom_keys(folder, names):
    return {n: keys_of(os.path.join(folder, n)) for n in names}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench")
    parser.add_argument("--repetitions", type=int, default=3)
    args = parser.parse_args()
    bench = benchlib.find_bench("bench_dicom_prescan", args.bench)
    with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as scratch:
        write_folder(folder)
        names = sorted(os.listdir(folder))
        pydicom_keys(folder, names)  # warm: every file read once
        t_pydicom, theirs = benchlib.timed(lambda: pydicom_keys(folder, names), args.repetitions)

        keys_file = os.path.join(scratch, "keys.tsv")
        env = dict(os.environ, QV_PRESCAN_DIR=folder, QV_PRESCAN_KEYS=keys_file)
        runs = benchlib.run_benchmarks(bench, ["--benchmark_repetitions=%d" % args.repetitions,
                                               "--benchmark_filter=BM_Prescan"], env)
        ours = [r for r in runs if r.get("run_type", "iteration") == "iteration"]
        if not ours:
            sys.exit("no result from bench_dicom_prescan")
        t_ours = min(r["seconds"] for r in ours)
        mine = {}
        with open(keys_file) as f:
            for line in f:
                name, patient, study, series = line.rstrip("\n").split("\t")
                mine[name] = (patient, study, series)
        same = mine == theirs and len(mine) == FILES and int(ours[0]["passed"]) == FILES

    print("Prescanning 1,000 CT files (256 x 256 int16), warm, one thread (best of %d):" % args.repetitions)
    ok = benchlib.print_rows("same keys for every file", [
        ("prescan vs dcmread(stop_before_pixels)", t_ours, t_pydicom, same, "target ratio <= 0.3", 0.3, "prescan")],
        peer="pydicom")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
