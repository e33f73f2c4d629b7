#!/usr/bin/python3
"""Times raw and MetaImage volume files against numpy and VTK on the same files.

Writes a 512^3 int16 volume with numpy (little-endian and big-endian raw
files and a MetaImage header over the little-endian one) into a folder in
memory (/dev/shm: warm cache, and saves that flush to disk cost nothing
there, for both sides alike), runs bench_io on those files, and times
numpy.fromfile on them in the same run (the big-endian array swapped in
place to native values, as ours is). numpy asks for transparent huge pages
for large arrays; the benchmark program gets the same through glibc's
malloc tunable, so page faults cost both sides alike. Checksums of both sides must agree;
then it prints our time divided by the peer's: raw reads against numpy,
MetaImage read and write against VTK's vtkMetaImageReader and
vtkMetaImageWriter (timed inside bench_io).

    bench/io_vs_numpy_vtk.py [build/release/bin/bench_io]
"""

import os
import shutil
import sys
import tempfile

import numpy as np

import benchlib

EDGE = 512


def volume():
    z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
    return (((x * 7 + y * 13 + z * 3) % 4001) - 1000).astype(np.int16)


checksum = benchlib.weighted_checksum


def main():
    program = benchlib.find_bench("bench_io", sys.argv[1] if len(sys.argv) > 1 else None)
    base = "/dev/shm" if os.path.isdir("/dev/shm") else None
    folder = tempfile.mkdtemp(prefix="vorl-io-", dir=base)
    try:
        v = volume()
        v.astype("<i2").tofile(os.path.join(folder, "vol_le.raw"))
        v.astype(">i2").tofile(os.path.join(folder, "vol_be.raw"))
        with open(os.path.join(folder, "vol.mhd"), "w") as f:
            f.write("ObjectType = Image\nNDims = 3\nBinaryData = True\nBinaryDataByteOrderMSB = False\n"
                    "CompressedData = False\nDimSize = 512 512 512\nElementSpacing = 1 1 1\n"
                    "ElementType = MET_SHORT\nElementDataFile = vol_le.raw\n")
        expected = checksum(v)
        del v

        env = dict(os.environ, VORL_BENCH_IO_DIR=folder, GLIBC_TUNABLES="glibc.malloc.hugetlb=1")
        entries = {b["name"]: b for b in benchlib.run_benchmarks(
            program, ["--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"], env)}

        def numpy_read(name, swap):
            a = np.fromfile(os.path.join(folder, name), dtype=np.int16)
            if swap:
                a.byteswap(inplace=True)
            return a

        rows = []
        for name, file, swap in (("little", "vol_le.raw", False), ("big", "vol_be.raw", True)):
            seconds, a = benchlib.timed(lambda: numpy_read(file, swap), repeats=5)
            got = checksum(a.reshape(EDGE, EDGE, EDGE))
            del a
            ours = entries[f"BM_RawRead/little_endian:{1 if name == 'little' else 0}/real_time_median"]
            if got != expected or int(ours["checksum"]) != expected:
                sys.exit(f"raw {name}-endian: results differ")
            rows.append((f"raw read {name}-endian vs numpy.fromfile", ours["seconds"], seconds, 1.3))

        read_ours = entries["BM_MetaImageRead/vtk:0/real_time_median"]
        read_vtk = entries["BM_MetaImageRead/vtk:1/real_time_median"]
        if int(read_ours["checksum"]) != expected or int(read_vtk["checksum"]) != expected:
            sys.exit("MetaImage read: results differ")
        rows.append(("MetaImage read vs vtkMetaImageReader", read_ours["seconds"], read_vtk["seconds"], 1.0))
        rows.append(("MetaImage write vs vtkMetaImageWriter", entries["BM_MetaImageWrite/vtk:0/real_time_median"]["seconds"],
                     entries["BM_MetaImageWrite/vtk:1/real_time_median"]["seconds"], 1.0))
        ours_written = np.fromfile(os.path.join(folder, "out_ours.raw"), dtype=np.int16)
        vtk_written = np.fromfile(os.path.join(folder, "out_vtk.raw"), dtype=np.int16)
        if checksum(ours_written) != expected or checksum(vtk_written) != expected:
            sys.exit("MetaImage write: results differ")

        for label, ours, peer, target in rows:
            ratio = ours / peer
            print(f"{label:45s} ours {ours * 1e3:8.1f} ms  peer {peer * 1e3:8.1f} ms  "
                  f"ratio {ratio:5.2f} (target <= {target})")
            benchlib.compare(label.split(" vs ")[0], ratio, target)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
