#!/usr/bin/python3
"""Scans a folder of 10,000 small CT files (16 x 16, 50 series; pydicom
writes them) with our directory scanner (bench_directory_scan: listing,
one prescanner on one thread, the store filled) and with a Python loop of
os.scandir and pydicom.dcmread(stop_before_pixels=True) reading the same
keys and grouping the files by series. Both sides run warm, single-threaded,
best of N. The ratio ours/pydicom prints only once both found the same
series with the same file counts (target at most 0.3); the rescan from the
folder's scan cache is compared with our first scan (target at most 0.05).

    /usr/bin/python3 bench/directory_scan_vs_pydicom.py [--bench PATH] [--repetitions N]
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

FILES, SERIES, SIDE = 10000, 50, 16
CT = "1.2.840.10008.5.1.4.1.1.2"


def write_folder(folder):
    pixels = np.full((SIDE, SIDE), 100, dtype=np.uint16).tobytes()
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
        ds.PatientID = "P%d" % (series // 5)
        ds.StudyInstanceUID = "1.2.826.0.1.3680043.99.30.%d" % (series // 2)
        ds.SeriesInstanceUID = "1.2.826.0.1.3680043.99.31.%d" % series
        ds.Modality, ds.ImageType = "CT", ["ORIGINAL", "PRIMARY", "AXIAL"]
        ds.InstanceNumber = i // SERIES + 1
        ds.Rows, ds.Columns, ds.SamplesPerPixel = SIDE, SIDE, 1
        ds.PhotometricInterpretation = "MONOCHROME2"
        ds.BitsAllocated, ds.BitsStored, ds.HighBit, ds.PixelRepresentation = 16, 16, 15, 0
        ds.PixelData = pixels
        ds.save_as(os.path.join(folder, "im%05d.dcm" % i), write_like_original=False)


def pydicom_series(folder):
    """Series Instance UID to file count, reading the keys a scan needs."""
    groups = {}
    with os.scandir(folder) as entries:
        for e in entries:
            if not e.is_file() or e.name.startswith("."):
                continue
            try:
                ds = pydicom.dcmread(e.path, stop_before_pixels=True)
            except Exception:
                continue
            key = (str(ds.get("PatientID", "")), str(ds.get("StudyInstanceUID", "")),
                   str(ds.get("SeriesInstanceUID", "")), str(ds.get("Modality", "")))
            groups[key[2]] = groups.get(key[2], 0) + 1
    return groups


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench")
    parser.add_argument("--repetitions", type=int, default=3)
    args = parser.parse_args()
    bench = benchlib.find_bench("bench_directory_scan", args.bench)
    with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as scratch:
        write_folder(folder)
        pydicom_series(folder)  # warm: every file read once
        t_pydicom, theirs = benchlib.timed(lambda: pydicom_series(folder), args.repetitions)

        series_file = os.path.join(scratch, "series.tsv")
        env = dict(os.environ, QV_SCAN_DIR=folder, QV_SCAN_SERIES=series_file)
        runs = benchlib.run_benchmarks(bench, ["--benchmark_repetitions=%d" % args.repetitions], env)
        runs = [r for r in runs if r.get("run_type", "iteration") == "iteration"]
        first = [r["seconds"] for r in runs if r["name"].startswith("BM_DirectoryScan")]
        again = [r["seconds"] for r in runs if r["name"].startswith("BM_DirectoryRescanFromCache")]
        if not first or not again:
            sys.exit("no result from bench_directory_scan")
        t_ours, t_again = min(first), min(again)
        mine = {}
        with open(series_file) as f:
            for line in f:
                uid, count = line.rstrip("\n").split("\t")
                mine[uid] = int(count)
        same = mine == theirs and sum(mine.values()) == FILES

    print("Scanning 10,000 small CT files in one folder, warm, one thread (best of %d):" % args.repetitions)
    ok = benchlib.print_rows("same series and file counts", [
        ("scan vs scandir + dcmread(stop_before_pixels)", t_ours, t_pydicom, same, "target ratio <= 0.3", 0.3, "scan"),
        ("rescan from the scan cache vs first scan", t_again, t_ours, same, "target ratio <= 0.05", 0.05, "rescan_from_cache")],
        peer="pydicom")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
