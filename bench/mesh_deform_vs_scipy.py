#!/usr/bin/python3
"""Times the factorisation of the mesh deformation's degree-3 system on a
region of about 10^4 vertices plus one solve with three right-hand sides
(bench_tools_meshdeform: the deformation's own solver, a sparse LDLT of the
mass-scaled symmetric region block, or Eigen's SparseLU where that block is
not symmetric definite) against scipy.sparse.linalg.splu with COLAMD (its
fastest ordering on this matrix; MMD_ATA is close, MMD_AT_PLUS_A and
NATURAL far slower) on the same exported matrix, in the same run. The two
solutions must agree before the ratio (ours / theirs; at most 1.0 means we
are at least as fast) is printed. Also prints our drag step, which has to
stay within 16 ms.

Usage (after a Release build):
    /usr/bin/python3 bench/mesh_deform_vs_scipy.py [--bench path/to/bench_tools_meshdeform]
"""

import argparse
import os
import sys
import tempfile

import numpy as np
import scipy.io
from scipy.sparse.linalg import splu

import benchlib


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench")
    args = parser.parse_args()
    program = benchlib.find_bench("bench_tools_meshdeform", args.bench)
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, VORL_BENCH_EXPORT_DIR=tmp)
        entries = benchlib.run_benchmarks(program, ["--benchmark_repetitions=3",
                                                    "--benchmark_report_aggregates_only=false"], env=env)
        A = scipy.io.mmread(os.path.join(tmp, "system.mtx")).tocsc()
        B = np.loadtxt(os.path.join(tmp, "rhs.txt"))
        ours_x = np.loadtxt(os.path.join(tmp, "solution.txt"))

    def theirs():
        return splu(A, permc_spec="COLAMD").solve(B)

    seconds, x = benchlib.timed(theirs, repeats=3)
    # Displacements in mm; the degree-3 system's conditioning leaves
    # differences of rounding far below a micrometre.
    scale = max(1.0, float(np.abs(x).max()))
    if not np.allclose(ours_x, x, rtol=0.0, atol=1e-6 * scale):
        print(f"solutions differ: max |ours - scipy| = {np.abs(ours_x - x).max():.3e}")
        benchlib.compare("factorise_and_solve/splu", None, 1.0, False)
        return 1

    def best(name):
        runs = [e["seconds"] for e in entries if e["name"].split("/")[0] == name
                and e.get("run_type", "iteration") == "iteration"]
        return min(runs)

    ours = best("BM_FactoriseAndSolveSystem")
    drag = best("BM_DragStep")
    press = best("BM_PressAndDragStep")
    print(f"system: {A.shape[0]} unknowns, {A.nnz} stored entries; "
          f"max |ours - scipy| = {np.abs(ours_x - x).max():.2e}")
    print(f"factorise + solve: ours {ours * 1e3:.1f} ms, scipy splu {seconds * 1e3:.1f} ms, "
          f"ratio {ours / seconds:.2f}")
    print(f"press (build + factorise) + one drag step: {press * 1e3:.1f} ms; drag step {drag * 1e3:.2f} ms"
          f" ({'within' if drag <= 0.016 else 'over'} 16 ms)")
    benchlib.compare("factorise_and_solve/splu", ours / seconds, 1.0)
    benchlib.compare("drag_step/budget_16ms", drag / 0.016, 1.0)
    return 0


if __name__ == "__main__":
    sys.exit(main())
