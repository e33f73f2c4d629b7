#!/usr/bin/python3
"""Times simulation steps of a shape model against a vectorised numpy step.

Runs BM_SpringStep of bench_model_simulation (20 steps of spring forces and
integration on the 10k-mass torus surface, torsion off) and the same 20 steps
with numpy on the same surface in this one run, checks that both end at the
same positions (through the benchmark's checksums) and prints the ratio: our
time divided by numpy's (at most 1.0 means we are as fast or faster). Both
sides start each timed run from the same start state and reuse their working
arrays from step to step: ours keeps its packed copies, numpy writes into
buffers made once per run (only np.bincount, which takes no output array,
allocates per step). Both work in float64.

    bench/shape_model_vs_numpy.py [build/release/bin/bench_model_simulation]
"""

import sys

import numpy as np

import benchlib

U = V = 100
STEPS = 20
DT, DAMPING = 0.1, 0.75


def surface():
    # The torus of ShapeModelSimulationBench.cpp: mass i * V + j, three
    # springs per mass in the same order, rest lengths from the rest shape.
    i, j = np.meshgrid(np.arange(U), np.arange(V), indexing="ij")
    a, b = 2 * np.pi * i / U, 2 * np.pi * j / V
    x = np.stack([(10 + 3 * np.cos(b)) * np.cos(a), (10 + 3 * np.cos(b)) * np.sin(a), 3 * np.sin(b)],
                 axis=-1).reshape(-1, 3)
    idx = lambda ii, jj: ((ii % U) * V + (jj % V)).reshape(-1)
    first = np.repeat(idx(i, j), 3)
    second = np.stack([idx(i + 1, j), idx(i, j + 1), idx(i + 1, j + 1)], axis=-1).reshape(-1)
    rest = np.linalg.norm(x[second] - x[first], axis=1)
    ids = np.arange(U * V)
    x = x * (1.05 + 0.02 * np.sin(0.7 * ids))[:, None]
    return x, first, second, rest


def simulate(x0, first, second, rest):
    # The same arithmetic as a plain allocating step, into buffers made once
    # per run (np.bincount alone takes no output array).
    x = x0.copy()
    v = np.zeros_like(x)
    n, m = len(x), len(first)
    a, u = np.empty((m, 3)), np.empty((m, 3))
    length, scale = np.empty(m), np.empty(m)
    safe, unsafe = np.empty(m, dtype=bool), np.empty(m, dtype=bool)
    force, step = np.empty((n, 3)), np.empty((n, 3))
    for _ in range(STEPS):
        np.take(x, second, axis=0, out=u)
        np.take(x, first, axis=0, out=a)
        u -= a
        np.einsum("ij,ij->i", u, u, out=length)
        np.sqrt(length, out=length)
        np.greater(length, 1e-7, out=safe)
        np.logical_not(safe, out=unsafe)
        np.subtract(length, rest, out=scale)
        scale /= rest
        np.divide(scale, length, out=scale, where=safe)
        np.copyto(scale, 0.0, where=unsafe)
        u *= scale[:, None]
        for k in range(3):
            np.subtract(np.bincount(first, u[:, k], n), np.bincount(second, u[:, k], n), out=force[:, k])
        v *= DAMPING
        np.multiply(force, DT, out=step)  # weight 1
        v += step
        np.multiply(v, DT, out=step)
        x += step
    return x


def checksums(x):
    ids = np.arange(len(x))[:, None] * 3 + np.arange(3)[None, :]
    return float(x.sum()), float((x * (ids % 17 + 1)).sum())


def main():
    program = benchlib.find_bench("bench_model_simulation", sys.argv[1] if len(sys.argv) > 1 else None)
    # The best of five repetitions, as numpy's best of five calls.
    runs = [b for b in benchlib.run_benchmarks(program, ["--benchmark_filter=BM_SpringStep",
                                                         "--benchmark_repetitions=5"])
            if b["name"].startswith("BM_SpringStep") and b.get("run_type", "iteration") == "iteration"]
    ours = min(runs, key=lambda b: b["seconds"])
    x0, first, second, rest = surface()
    t, x = benchlib.timed(lambda: simulate(x0, first, second, rest), repeats=5)
    their_sum, their_weighted = checksums(x)
    same = (abs(ours["sum"] - their_sum) <= 1e-6 * max(1.0, abs(their_sum)) + 1e-6
            and abs(ours["weighted"] - their_weighted) <= 1e-9 * np.abs(x).sum() * 17 + 1e-6)
    ratio = f"{ours['seconds'] / t:7.3f}" if same else f"{'-':>7}"
    check = "same positions" if same else "OUTPUTS DIFFERENT, no ratio"
    print(f"{'job':34} {'ours ms':>10} {'numpy ms':>10} {'ratio':>7}  check")
    print(f"{'20 spring steps, 10k masses':34} {ours['seconds'] * 1e3:10.2f} {t * 1e3:10.2f} {ratio}  {check}"
          f" (sums {ours['sum']:.9g} / {their_sum:.9g}, weighted {ours['weighted']:.9g} / {their_weighted:.9g})")
    benchlib.compare("20_spring_steps", ours["seconds"] / t, 1.0, same)
    if not same:
        sys.exit(1)


if __name__ == "__main__":
    main()
