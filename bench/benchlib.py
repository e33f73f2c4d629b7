"""Shared pieces of the comparison scripts: timing the Python side and running
our Google Benchmark programs on the same data in the same run."""

import json
import math
import os
import re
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


def revert_modality_int16(image, slope, intercept):
    """numpy's side of reverting a modality table of an int16 image: float32,
    ceil((v - intercept) / slope - 0.5), clipped into a new int16 array."""
    import numpy as np
    t = np.subtract(image, np.float32(intercept), dtype=np.float32)
    np.divide(t, np.float32(slope), out=t)
    np.subtract(t, np.float32(0.5), out=t)
    np.ceil(t, out=t)
    np.clip(t, -32768, 32767, out=t)
    return t.astype(np.int16)


def entries_by_job(entries):
    """Benchmark entries by the name before the first "/" (BM_X/real_time: BM_X)."""
    return {b["name"].split("/")[0]: b for b in entries}


def checksum_agrees(entry, array):
    """True when the benchmark entry's "checksum" counter (our output) equals
    weighted_checksum of the peer's output."""
    return "checksum" in entry and entry["checksum"] == float(weighted_checksum(array))


def quantised_bins(mn, mx, width=16, bits=8):
    """Our histogram bin of every integer value mn..mx (index value - mn): the
    value's place among 2^width - 1 steps over [mn, mx], nearest step, top
    `bits` bits."""
    import numpy as np
    t = (np.arange(mn, mx + 1, dtype=np.float64) - mn) / (mx - mn)
    return (np.floor(t * float((1 << width) - 1) + 0.5).astype(np.int64) >> (width - bits)).astype(np.intp)


# Names of the rows whose outputs differed, in the order printed.
_differing = []


def compare(name, ratio, bound=1.0, equal=True):
    """Prints a row's machine-readable line beside its human text; the report
    (scripts/compare_report.py) reads only these lines:

        COMPARE name=NAME ratio=R bound=B outputs=equal|differ

    NAME has no spaces (others become "_"), R is ours / peer ("-" where the
    outputs differ and no ratio is taken), B the largest ratio the row is held
    to ("none" for a row reported beside, held to nothing). Returns `equal`;
    status() is then 1."""
    name = re.sub(r"[^A-Za-z0-9_.:/+^#-]+", "_", str(name)).strip("_") or "row"
    if not equal or ratio is None or not math.isfinite(ratio):
        equal = False
        _differing.append(name)
    r = f"{ratio:.6g}" if equal else "-"
    b = "none" if bound is None else f"{bound:g}"
    print(f"COMPARE name={name} ratio={r} bound={b} outputs={'equal' if equal else 'differ'}", flush=True)
    return equal


def status():
    """The script's exit status as far as the rows go: 1 once any row's outputs differed."""
    return 1 if _differing else 0


def print_rows(header, rows, peer="peer"):
    """Prints one line per (job, ours s, theirs s, same, what[, bound[, name]])
    with the ratio ours / theirs, or DIFFERENT and no ratio where the outputs
    disagree, and each row's COMPARE line (bound 1.0 unless given; None for a
    row reported beside; the name is the job's, numbered where a job has
    several rows). Returns True when every row agreed."""
    print(f"{'job':34} {'ours ms':>9} {peer + ' ms':>10} {'ratio':>7}  {header}")
    ok = True
    jobs = [row[0] for row in rows]
    seen = {}
    for row in rows:
        job, ours, theirs, same, what = row[:5]
        bound = row[5] if len(row) > 5 else 1.0
        seen[job] = seen.get(job, 0) + 1
        name = row[6] if len(row) > 6 else job if jobs.count(job) == 1 else f"{job}#{seen[job]}"
        ratio = f"{ours / theirs:7.3f}" if same else "      -"
        print(f"{job:34} {ours * 1e3:9.2f} {theirs * 1e3:10.2f} {ratio}  {what}"
              + ("" if same else "  OUTPUTS DIFFERENT"))
        ok = compare(name, ours / theirs if same else None, bound, same) and ok
    return ok


def index_hash(n):
    """vorlbench::indexHash (bench/BenchVolumes.h) of the indices 0 to n - 1, as uint32."""
    import numpy as np
    i = np.arange(n, dtype=np.uint32)
    i ^= i >> np.uint32(16)
    i *= np.uint32(0x7FEB352D)
    i ^= i >> np.uint32(15)
    i *= np.uint32(0x846CA68B)
    i ^= i >> np.uint32(16)
    return i
