"""Shared pieces of the comparison scripts: timing the Python side and running
our Google Benchmark programs on the same data in the same run."""

import json
import os
import subprocess
import sys
import time

_UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def timed(fn, repeats=3):
    """Best wall time of fn() in seconds over `repeats` calls, and its last result."""
    best, result = float("inf"), None
    for _ in range(repeats):
        start = time.perf_counter()
        result = fn()
        best = min(best, time.perf_counter() - start)
    return best, result


def best_of(fn, repeats=3):
    """Best wall time of fn() in seconds."""
    return timed(fn, repeats)[0]


def run_benchmarks(program, args=(), env=None):
    """Runs a benchmark program; returns its JSON entries, each with its real
    time in seconds added under "seconds"."""
    out = subprocess.run([program, "--benchmark_format=json", *args], check=True, capture_output=True,
                         text=True, env=env).stdout
    entries = json.loads(out)["benchmarks"]
    for b in entries:
        b["seconds"] = b["real_time"] * _UNIT_SECONDS[b["time_unit"]]
    return entries


def find_bench(name, explicit=None):
    """The path given, else bin/<name> of the Release build scripts/bench.sh makes."""
    if explicit:
        return explicit
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = os.path.join(root, os.environ.get("VORL_BENCH_BUILD_DIR", "build/release"), "bin", name)
    if os.access(path, os.X_OK):
        return path
    sys.exit(f"{name} not found; build it with scripts/bench.sh or pass its path")


def weighted_checksum(a):
    """Sum of the values weighted 1 to 9 by their flat index modulo 9, so that
    moved values show; the benchmark programs compute the same."""
    import numpy as np
    flat = a.reshape(-1).astype(np.int64)
    weights = (np.arange(flat.size, dtype=np.int64) % 9) + 1
    return int(np.dot(flat, weights))
