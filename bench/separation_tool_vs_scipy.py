#!/usr/bin/python3
"""Times the separation tool's component analysis (BM_ComponentAnalysis of
bench_tools_separation) against scipy on the same 512^3 uint8 mask of 20
balls in the same run, checks that both give the same output and prints the
ratio (ours / theirs; at most 1.0 means we are at least as fast). Both sides
do the same three things: label the mask's regions (6-connected), find each
label's box, and cut out one boolean mask per label from the volume's origin
to the box's upper corner (the boxes the tool keeps). The outputs must be
equal before a ratio prints: the same labels voxel for voxel (both number
the regions in storage order of their first voxel), and per component the
same label, voxel count, upper corner, mask size and set voxels.

Also prints the tool's whole run on the 256^3 dumbbell (BM_ToolSplit)
against the pipeline alone on the same cut-out part (BM_ToolSplitPipelineOnly)
in the same run, in interleaved pairs (medians of --pairs each): the tool's
share on top of the pipeline is the cut-out, the contact surfaces, the merge
and the new components' masks. Target: at most 1.1.

scipy runs on one thread; ours gets the cores given in --threads (default
3, through taskset when there) and shares the labelling among them.

Usage (after a Release build):
    /usr/bin/python3 bench/separation_tool_vs_scipy.py [--bench path/to/bench_tools_separation]
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

import numpy as np
from scipy import ndimage

import benchlib

EDGE = 512


def twenty_balls():
    m = np.zeros((EDGE, EDGE, EDGE), dtype=np.uint8)  # [z, y, x]
    r = 45
    zz, yy, xx = np.ogrid[-r:r + 1, -r:r + 1, -r:r + 1]
    ball = (xx * xx + yy * yy + zz * zz) <= r * r
    for i in range(5):
        for j in range(4):
            cx, cy, cz = 51 + 102 * i, 64 + 128 * j, 384 if (i + j) % 2 else 128
            m[cz - r:cz + r + 1, cy - r:cy + r + 1, cx - r:cx + r + 1] |= ball
    return m


def peer(mask):
    structure = ndimage.generate_binary_structure(3, 1)
    labels, n = ndimage.label(mask, structure=structure)
    boxes = ndimage.find_objects(labels)
    masks = [labels[:b[0].stop, :b[1].stop, :b[2].stop] == k for k, b in enumerate(boxes, start=1)]
    return labels, boxes, masks


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bench")
    ap.add_argument("--threads", type=int, default=3)
    ap.add_argument("--pairs", type=int, default=7)
    args = ap.parse_args()
    program = benchlib.find_bench("bench_tools_separation", args.bench)
    prefix = []
    if shutil.which("taskset"):
        prefix = ["taskset", "-c", ",".join(str(c) for c in range(args.threads))]

    mask = twenty_balls()
    with tempfile.TemporaryDirectory() as out:
        env = dict(os.environ, VORL_SEPARATION_RESULT_DIR=out)

        def ours(name):
            cmd = prefix + [program, "--benchmark_format=json", f"--benchmark_filter=^{name}/"]
            res = json.loads(subprocess.run(cmd, check=True, capture_output=True, text=True, env=env).stdout)
            b = res["benchmarks"][0]
            return b["real_time"] * benchlib._UNIT_SECONDS[b["time_unit"]], b

        our_time, entry = ours("BM_ComponentAnalysis")
        their_time, (labels, boxes, masks) = benchlib.timed(lambda: peer(mask), 3)

        our_labels = np.fromfile(os.path.join(out, "tool_labels.raw"), dtype=np.int32).reshape(labels.shape)
        rows = np.fromfile(os.path.join(out, "tool_components.raw"), dtype=np.int64).reshape(-1, 9)
        theirs = []
        for k, (b, m) in enumerate(zip(boxes, masks), start=1):
            theirs.append([k, int(np.count_nonzero(labels == k)), b[2].stop - 1, b[1].stop - 1, b[0].stop - 1,
                           int(np.count_nonzero(m)), m.shape[2], m.shape[1], m.shape[0]])
        theirs = np.array(theirs, dtype=np.int64)
        same = (len(boxes) == 20 and np.array_equal(our_labels, labels) and rows.shape == theirs.shape
                and np.array_equal(rows, theirs))
        print(f"component analysis 512^3, 20 balls: ours {our_time * 1e3:.1f} ms, "
              f"scipy label+find_objects+crops {their_time * 1e3:.1f} ms")
        if not same:
            print("component analysis: outputs differ, no ratio")
            benchlib.compare("component_analysis", None, 1.0, False)
            sys.exit(1)
        print(f"component analysis ratio (target <= 1.0): {our_time / their_time:.3f}")
        benchlib.compare("component_analysis", our_time / their_time, 1.0)

        # Interleaved pairs, the order alternating, and the medians: on a
        # loaded machine a stretch of load then falls on both jobs alike.
        splits = {"BM_ToolSplitPipelineOnly": [], "BM_ToolSplit": []}
        for i in range(args.pairs):
            names = list(splits)
            for name in names if i % 2 == 0 else reversed(names):
                splits[name].append(ours(name)[0])
        tool = statistics.median(splits["BM_ToolSplit"])
        pipeline = statistics.median(splits["BM_ToolSplitPipelineOnly"])
        print(f"dumbbell 256^3: tool run {tool * 1e3:.1f} ms, pipeline alone {pipeline * 1e3:.1f} ms "
              f"(medians of {args.pairs} interleaved pairs), ratio (target <= 1.1): {tool / pipeline:.3f}")
        benchlib.compare("tool_split/pipeline_only", tool / pipeline, 1.1)


if __name__ == "__main__":
    main()
