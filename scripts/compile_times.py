#!/usr/bin/env python3
"""Sums a log of scripts/compile-times.sh by part of the tree and lists the slowest steps.

    /usr/bin/python3 scripts/compile_times.py build/cold-times.log [--top 30]

A step built twice (an edit between two builds) counts with its last time.
"""
import argparse
import sys


def part(output):
    if "_pch" in output:
        return "precompiled headers"
    if output.startswith(("bin/", "lib/")):
        return "links"
    return output.split("/", 1)[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("log")
    parser.add_argument("--top", type=int, default=30)
    args = parser.parse_args()
    steps = {}
    with open(args.log) as log:
        for line in log:
            fields = line.split(None, 4)
            # /usr/bin/time writes a line of its own for a step that failed.
            if len(fields) < 5:
                continue
            try:
                steps[fields[4].strip()] = float(fields[0]) + float(fields[1])
            except ValueError:
                continue
    if not steps:
        sys.exit(f"{args.log}: no steps")
    totals = {}
    for output, seconds in steps.items():
        name = part(output)
        count, total = totals.get(name, (0, 0.0))
        totals[name] = (count + 1, total + seconds)
    print(f"{'part':<22}{'steps':>7}{'CPU-min':>10}")
    for name, (count, total) in sorted(totals.items(), key=lambda item: -item[1][1]):
        print(f"{name:<22}{count:>7}{total / 60:>10.1f}")
    print(f"{'all':<22}{len(steps):>7}{sum(steps.values()) / 60:>10.1f}")
    print(f"\nslowest {args.top} steps (CPU-s):")
    for output, seconds in sorted(steps.items(), key=lambda item: -item[1])[: args.top]:
        print(f"{seconds:8.1f}  {output}")


if __name__ == "__main__":
    main()
