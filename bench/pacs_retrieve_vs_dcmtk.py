#!/usr/bin/python3
"""Retrieves a 300-slice CT series (512 x 512 int16) from dcmqrscp on
loopback through the query browser's retrieval (bench_pacs_retrieve: C-MOVE
into our storage server and the prescan into the store) against movescu +P,
and the browser's search, retrieval and series read against findscu,
movescu and storescp followed by the same read. The program starts the
peers on free ports, alternates the two sides round by round, checks the
received files of both equal to the archive's and the volumes read equal,
and only then prints the ratios (limit 1.2 each).

    /usr/bin/python3 bench/pacs_retrieve_vs_dcmtk.py [--bench PATH] [--rounds N]
"""

import argparse
import os
import subprocess
import sys

import benchlib


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench")
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    program = benchlib.find_bench("bench_pacs_retrieve", args.bench)
    env = dict(os.environ, QV_PACS_BENCH_ROUNDS=str(args.rounds))
    run = subprocess.run([program], capture_output=True, text=True, env=env)
    lines = [l for l in run.stdout.splitlines()
             if " vs " in l or l.startswith("message:") or l.startswith("COMPARE ")]
    for line in lines:
        print(line)
    # Both rows, the retrieval's and the whole road's, or the run failed.
    if run.returncode != 0 or sum(l.startswith("COMPARE ") for l in lines) != 2:
        print(run.stderr[-2000:], file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
