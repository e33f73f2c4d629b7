#!/usr/bin/python3
"""Times a cold start of the program to its first filled window against
pydicom, numpy and a VTK viewer doing the same from their own cold start.

Writes a 512 x 512 x 300 int16 CT series (one file per slice, proper CT
tags, shuffled file names) into a folder in memory (/dev/shm: a warm cache
for both sides). Our side: the program (bin/Quorvane of the Release build)
started with one file of the series on its command line and QUORVANE_TIMING=1,
timed from the moment it is started to the first frame its render widget
swaps after the filled window (the three slice views and the 3D view, drawn
in one frame). The peer: a fresh Python process that imports numpy, pydicom
and VTK, reads the series into one array, sorts it by slice position, gives
it to a vtkImageViewer2 with the window and level of its value range, and
renders its first frame under the same X display, timed the same way.

Both are started in turn (interleaved pairs, their order swapped each round);
the medians of the rounds are compared once the voxel checksums agree. Our
row is broken down by the steps the program prints (process start to main,
Qt's start, the window made and shown, the open, the series in the
resources, the views given it, the filled window, the first frame).

    xvfb-run -a -s "-screen 0 1920x1080x24" /usr/bin/python3 bench/cold_start_vs_pydicom_vtk.py \
        [--program build/release/bin/Quorvane] [--also OTHER_PROGRAM] [--rounds N]

--also runs a second build of the program in the same rounds (for instance
the one before a change), reported beside, held to nothing.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import benchlib

NX, NY, NZ = 512, 512, 300
TIMEOUT_S = 120

# Our steps in the order the program reaches them, with the text of the
# breakdown; each figure is the time from the step before that was seen.
STEPS = [
    ("main", "process start to main"),
    ("application_made", "Qt start (application object)"),
    ("splash_shown", "splash shown"),
    ("hardware_checked", "settings, language, hardware check"),
    ("main_window_construction", "to the main window"),
    ("main_window_made", "main window made"),
    ("main_window_show_returned", "show (viewports made, wired)"),
    ("open_called", "to the open call"),
    ("open_returned", "open call (checks, load task started)"),
    ("event_loop", "to the event loop"),
    ("window_exposed", "window exposed"),
    ("window_paint", "window's first paint"),
    ("gl_warm_up_ended", "GL warm-up"),
    ("series_in_resources", "series read (in the resources)"),
    ("views_given_input", "views given their input"),
    ("window_filled", "window filled (window/level, panels)"),
    ("first_frame_0", "first frame swapped"),
]


def write_series(folder):
    """The series of bench/dicom_series_vs_dcm2niix.py: CT ramp values, stored
    -1024..3071 with intercept -1024, written in a shuffled order of names."""
    import dicom_series_vs_dcm2niix as series
    series.write_series(folder)
    return sorted(os.path.join(folder, f) for f in os.listdir(folder))


def expected_checksum():
    """The checksum of the series' modality values (Hounsfield units), z by slice position."""
    import numpy as np
    import dicom_series_vs_dcm2niix as series
    stored = np.stack([series.slice_values(z) for z in range(NZ)])
    return benchlib.weighted_checksum(stored.astype(np.int32) - 1024)


PEER = r'''
import os, sys, time
print("PEER main %.3f" % (time.time() * 1e3), flush=True)
import numpy as np
import pydicom
from vtkmodules.util.numpy_support import numpy_to_vtk
from vtkmodules.vtkCommonDataModel import vtkImageData
from vtkmodules.vtkInteractionImage import vtkImageViewer2
import vtkmodules.vtkRenderingOpenGL2  # noqa: F401 (the render window's factory)
print("PEER imported %.3f" % (time.time() * 1e3), flush=True)
folder = sys.argv[1]
names = [os.path.join(folder, f) for f in os.listdir(folder)]
# Header first, pixels straight into one array: the read a careful user writes.
slices = [pydicom.dcmread(n) for n in names]
slices.sort(key=lambda s: float(s.ImagePositionPatient[2]))
first = slices[0]
volume = np.empty((len(slices), int(first.Rows), int(first.Columns)), dtype=np.int16)
for i, s in enumerate(slices):
    volume[i] = np.frombuffer(s.PixelData, dtype="<i2").reshape(volume.shape[1:])
slope, intercept = float(first.RescaleSlope), float(first.RescaleIntercept)
print("PEER series_read %.3f" % (time.time() * 1e3), flush=True)
lo, hi = float(volume.min()) * slope + intercept, float(volume.max()) * slope + intercept
image = vtkImageData()
image.SetDimensions(volume.shape[2], volume.shape[1], volume.shape[0])
sx, sy = (float(v) for v in first.PixelSpacing)
image.SetSpacing(sx, sy, float(first.SliceThickness))
image.GetPointData().SetScalars(numpy_to_vtk(volume.reshape(-1), deep=False))
print("PEER window_level %.3f" % (time.time() * 1e3), flush=True)
viewer = vtkImageViewer2()
viewer.SetInputData(image)
viewer.SetSlice(volume.shape[0] // 2)
# Stored values shown through the modality table: the window in stored units.
viewer.SetColorWindow((hi - lo) / slope)
viewer.SetColorLevel(((hi + lo) / 2 - intercept) / slope)
viewer.SetSize(1280, 900)
viewer.Render()
print("PEER first_frame %.3f" % (time.time() * 1e3), flush=True)
# Untimed: the checksum of the values shown, through the modality table.
w = (np.arange(volume.size, dtype=np.int64) % 9) + 1
values = np.floor(volume.reshape(-1).astype(np.float64) * slope + intercept + 0.5).astype(np.int64)
print("PEER checksum %d slice %d" % (int(np.dot(values, w)), viewer.GetSlice()), flush=True)
'''


def run_lines(cmd, env, done, stream="stderr"):
    """Starts cmd, collects its lines until `done(lines)` says so, then ends
    it. Returns (start ms on the wall clock, lines, the time it was seen done)."""
    start = time.time() * 1e3
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE if stream == "stdout" else subprocess.DEVNULL,
                            stderr=subprocess.PIPE if stream == "stderr" else subprocess.DEVNULL, text=True)
    pipe = proc.stdout if stream == "stdout" else proc.stderr
    lines = []
    deadline = time.time() + TIMEOUT_S
    try:
        for line in pipe:
            lines.append(line.rstrip("\n"))
            if done(lines) or time.time() > deadline:
                break
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    return start, lines


def run_ours(program, first_file, config):
    env = dict(os.environ, QUORVANE_TIMING="1")
    start, lines = run_lines([program, "--config-dir", config, first_file], env,
                             lambda ls: any("QUORVANE_TIMING volume" in l for l in ls))
    steps, checksum = {}, None
    for l in lines:
        if "QUORVANE_TIMING " not in l:
            continue
        words = l.split("QUORVANE_TIMING ", 1)[1].split()
        if words[0] == "volume":
            checksum = int(words[words.index("checksum") + 1])
            dims = tuple(int(w) for w in words[1:4])
            if dims != (NX, NY, NZ):
                checksum = None
        elif len(words) == 2 and words[0] not in steps:
            steps[words[0]] = float(words[1]) - start
    if "views_drawn" not in steps or checksum is None:
        sys.exit("our program gave no first frame:\n" + "\n".join(lines[-30:]))
    return steps["views_drawn"], steps, checksum


def run_peer(folder):
    start, lines = run_lines(["/usr/bin/python3", "-c", PEER, folder], dict(os.environ),
                             lambda ls: ls[-1].startswith("PEER checksum"), stream="stdout")
    steps, checksum, shown = {}, None, None
    for l in lines:
        words = l.split()
        if words[:2] == ["PEER", "checksum"]:
            checksum, shown = int(words[2]), int(words[4])
        elif words[0] == "PEER":
            steps[words[1]] = float(words[2]) - start
    if "first_frame" not in steps or checksum is None:
        sys.exit("the peer gave no first frame:\n" + "\n".join(lines[-30:]))
    return steps["first_frame"], steps, checksum, shown


def load():
    return os.getloadavg()[0]


def breakdown(runs):
    """Median time of each step from the one before it, over the rounds, in
    the order the steps were reached (the read ends on its own thread, the
    GL warm-up may end before or after it)."""
    rows = []
    previous = None
    steps = [s for s in STEPS + [("views_drawn", "all views drawn")] if all(s[0] in r for r in runs)]
    steps.sort(key=lambda s: statistics.median(r[s[0]] for r in runs))
    for step, title in steps:
        if previous is None:
            values = [r[step] for r in runs]
        else:
            values = [r[step] - r[previous] for r in runs]
        rows.append((title, statistics.median(values), statistics.median(r[step] for r in runs)))
        previous = step
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program")
    parser.add_argument("--also", help="another build of the program, run in the same rounds")
    parser.add_argument("--rounds", type=int, default=7)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit("needs an X display (run under xvfb-run -a)")
    program = benchlib.find_bench("Quorvane", args.program)
    programs = [("ours", program)] + ([("also", args.also)] if args.also else [])
    base = "/dev/shm" if os.path.isdir("/dev/shm") else None
    folder = tempfile.mkdtemp(prefix="vorl-coldstart-", dir=base)
    config = tempfile.mkdtemp(prefix="vorl-coldstart-config-", dir=base)
    try:
        files = write_series(folder)
        expected = expected_checksum()
        times = {name: [] for name, _ in programs}
        steps = {name: [] for name, _ in programs}
        peer_times, peer_steps, loads = [], [], []
        for r in range(args.rounds):
            order = programs + [("peer", None)]
            if r % 2:
                order.reverse()
            for name, path in order:
                loads.append(load())
                if name == "peer":
                    t, s, checksum, shown = run_peer(folder)
                    if checksum != expected or shown != NZ // 2:
                        sys.exit("the peer's volume or slice differs from the written series")
                    peer_times.append(t)
                    peer_steps.append(s)
                else:
                    t, s, checksum = run_ours(path, files[0], config)
                    if checksum != expected:
                        sys.exit(f"{name}: the volume shown differs from the written series")
                    times[name].append(t)
                    steps[name].append(s)
        peer = statistics.median(peer_times)
        print(f"cold start to the first filled window, 512 x 512 x 300 int16 CT series, "
              f"medians of {args.rounds} interleaved rounds, load {min(loads):.1f} to {max(loads):.1f}:")
        for name, path in programs:
            ours = statistics.median(times[name])
            print(f"  {name} ({path}) {ours:8.1f} ms  peer (pydicom + numpy + vtkImageViewer2) {peer:8.1f} ms  "
                  f"ratio {ours / peer:5.3f}" + (" (target <= 1.0)" if name == "ours" else " (beside)"))
            for title, step_ms, at_ms in breakdown(steps[name]):
                print(f"    {title:42s} {step_ms:8.1f} ms   at {at_ms:8.1f} ms")
            benchlib.compare("cold_start_to_first_frame/pydicom_vtk" if name == "ours"
                             else "cold_start_to_first_frame_also/pydicom_vtk",
                             ours / peer, 1.0 if name == "ours" else None)
        print("  peer steps (medians, at):")
        for step in ("main", "imported", "series_read", "window_level", "first_frame"):
            print(f"    {step:42s} at {statistics.median(s[step] for s in peer_steps):8.1f} ms")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(config, ignore_errors=True)
    return benchlib.status()


if __name__ == "__main__":
    sys.exit(main())
