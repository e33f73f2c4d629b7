#!/usr/bin/python3
"""Times opening a 512^3 int16 MetaImage in the main window against numpy.fromfile.

Writes the volume with numpy into a folder in memory (/dev/shm: warm cache
for both sides), runs bench_mainwindow_open on it (the open call up to the
filled window: read, automatic window level, slice views given their input,
nothing drawn) and times numpy.fromfile of the same data file in the same
run. Both sides allocate their array. Checksums must agree; then it prints
our time divided by numpy's (target at most 2: one read and one pass over the
values are the floor). Beside it, each part of the road timed alone on the
same file (read, modality table, min/max, window/level, the first slice's
grey texels), and, when an X display is there (run under xvfb-run), the
road of a shown window up to its first painted frame (timed from the open
call of a window that has finished its start: its first paint and the idle
warm-up of the views' GL) and the start of a window to the first frame of
its four viewports with the volume saved as a container project (timed from
the start: the warm-up's cost is in it).

    bench/mainwindow_open_vs_numpy.py [build/release/bin/bench_mainwindow_open]
"""

import os
import shutil
import sys
import tempfile

import numpy as np

import benchlib

EDGE = 512


checksum = benchlib.weighted_checksum


def views_drawn(entry):
    """Each view's first frame at its settled size: its swap, and the first paint (start, length)."""
    views = sorted(k[:-3] for k in entry if k.startswith("view") and k.endswith("_ms") and "_paint" not in k)
    return f"{int(entry.get('passing_frames', 0))} frames at a passing size before; first frames: " + ", ".join(
        f"{v} swapped at {entry[v + '_ms']:.1f} ms (paint from {entry.get(v + '_paint_at_ms', -1):.1f} ms, "
        f"{entry.get(v + '_paint_ms', 0):.1f} ms long, GUI thread busy {entry.get(v + '_paint_cpu_ms', 0):.1f} ms)"
        for v in views)


def best(entry):
    """The best iteration of a row in seconds (its mean where the program gives no best)."""
    return entry["best_ms"] * 1e-3 if "best_ms" in entry else entry["seconds"]


def main():
    program = benchlib.find_bench("bench_mainwindow_open", sys.argv[1] if len(sys.argv) > 1 else None)
    base = "/dev/shm" if os.path.isdir("/dev/shm") else None
    folder = tempfile.mkdtemp(prefix="vorl-open-", dir=base)
    try:
        z, y, x = np.ogrid[0:EDGE, 0:EDGE, 0:EDGE]
        v = (((x * 7 + y * 13 + z * 3) % 4001) - 1000).astype("<i2")
        v.tofile(os.path.join(folder, "vol.raw"))
        with open(os.path.join(folder, "vol.mhd"), "w") as f:
            f.write("ObjectType = Image\nNDims = 3\nBinaryData = True\nBinaryDataByteOrderMSB = False\n"
                    "CompressedData = False\nDimSize = 512 512 512\nElementSpacing = 1 1 1\n"
                    "ElementType = MET_SHORT\nElementDataFile = vol.raw\n")
        expected = checksum(v)
        del v

        env = dict(os.environ, VORL_BENCH_OPEN_DIR=folder, GLIBC_TUNABLES="glibc.malloc.hugetlb=1")
        entries = {b["name"]: b for b in benchlib.run_benchmarks(program, [], env)}
        ours = entries["BM_OpenMetaImageToFilledWindow/iterations:3/manual_time"]
        # Both sides the best of three runs (ours: three windows, each opening
        # the file once); our mean is printed beside it.
        seconds, a = benchlib.timed(lambda: np.fromfile(os.path.join(folder, "vol.raw"), dtype=np.int16), repeats=3)
        if checksum(a) != expected or int(ours["checksum"]) != expected:
            sys.exit("opened volumes differ")
        ratio = best(ours) / seconds
        print(f"{'open 512^3 int16 MetaImage vs numpy.fromfile':45s} ours {best(ours) * 1e3:8.1f} ms  "
              f"peer {seconds * 1e3:8.1f} ms  ratio {ratio:5.2f} (target <= 2; our mean {ours['seconds'] * 1e3:.1f} ms)")
        benchlib.compare("open_to_filled_window/fromfile", ratio, 2.0)
        frame = entries.get("BM_OpenMetaImageToFirstFrame/iterations:3/manual_time")
        if frame and not frame.get("error_occurred"):
            if int(frame["checksum"]) != expected:
                sys.exit("the volume of the painted window differs")
            print(f"{'  to the first frame (shown, started window)':45s} ours {best(frame) * 1e3:8.1f} ms  "
                  f"peer {seconds * 1e3:8.1f} ms  ratio {best(frame) / seconds:5.2f} "
                  f"(our mean {frame['seconds'] * 1e3:.1f} ms)")
            benchlib.compare("open_to_first_frame/fromfile", best(frame) / seconds, 1.0)
            print(f"    window filled at {frame['filled_ms']:.1f} ms; " + views_drawn(frame))
            if "gui_thread_cpu_ms" in frame:
                print(f"    GUI thread busy {frame['gui_thread_cpu_ms']:.1f} ms of it (its CPU time)")
        else:
            print("  to the first painted frame: no X display (run under xvfb-run)")
        start = entries.get("BM_StartToFirstFrameOfProject/iterations:3/manual_time")
        if start and not start.get("error_occurred"):
            if int(start["checksum"]) != expected:
                sys.exit("the volume of the opened project differs")
            print(f"{'  start to the first frame, 512^3 project':45s} ours {start['seconds'] * 1e3:8.1f} ms  "
                  f"(window shown at {start['shown_ms']:.1f} ms, filled at {start['filled_ms']:.1f} ms)")
            print("    " + views_drawn(start))
        parts = [("read", "BM_OpenPartRead/iterations:3/real_time"),
                 ("modality table", "BM_OpenPartModalityTable/real_time"),
                 ("min/max", "BM_OpenPartMinMax/iterations:5/real_time"),
                 ("window/level", "BM_OpenPartWindowLevel/iterations:5/real_time"),
                 ("first slice (grey texels)", "BM_OpenPartFirstSlice/real_time")]
        for title, name in parts:
            b = entries.get(name)
            if b is None or b.get("error_occurred"):
                print(f"  part {title}: no result")
                continue
            print(f"  part {title:41s} {b['seconds'] * 1e3:10.3f} ms")
        read = entries.get("BM_OpenPartRead/iterations:3/real_time")
        if read and int(read["checksum"]) != expected:
            sys.exit("the volume read alone differs")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
