#!/usr/bin/env python3
"""Turns the output of `scripts/bench.sh compare all` into the table of docs/benchmarks.md.

    scripts/bench.sh compare all          # keeps its output in build/release/compare-all.log
    /usr/bin/python3 scripts/compare_report.py build/release/compare-all.log     # prints the summary
    /usr/bin/python3 scripts/compare_report.py build/release/compare-all.log --page docs/benchmarks.md --where "8 idle cores"

Every script prints its own table under `== NAME`; the page keeps those
tables as they came out of one run (build and benchmark-library chatter
dropped), between the markers below, and above them the rows whose ratio
ours / peer is over 1.0 or misses the target the script printed.
"""
import argparse
import re
import subprocess
import sys

BEGIN = "<!-- compare-all begin -->"
END = "<!-- compare-all end -->"

# Lines that are not part of any script's table: cmake, ninja, compiler
# output, Google Benchmark's banner and its column heads.
NOISE = re.compile(
    r"^(--|\[\d+/\d+\]|In file included|/\S+:\d+|\s+\d+ \||\s+\||Running /|Run on \(|CPU Caches|"
    r"\s+L[123] |Load Average|\*\*\*WARNING|\d{4}-\d\d-\d\dT|-{10,}|Benchmark\s+Time|ninja:|make:)")
SUMMARY = re.compile(r"^\d+ comparisons; ")
NUMBER = re.compile(r"^-?\d+(\.\d+)?$")
TARGET = re.compile(r"target(?: at most| <=)?\s*([0-9]+(?:\.[0-9]+)?)")
# A row the guide holds to more than 1.0 says so with "limit X".
LIMIT = re.compile(r"limit\s*([0-9]+(?:\.[0-9]+)?)")
FREE_RATIO = re.compile(r"ratio[^0-9=:]*[=:]?\s*([0-9]+\.[0-9]+)")


def sections(lines):
    name, body = None, []
    for line in lines:
        line = line.rstrip("\n")
        if SUMMARY.match(line):
            break  # this script's own list at the end of a run of all
        if line.startswith("== "):
            if name:
                yield name, body
            name, body = line[3:].strip(), []
        elif name and line.strip() and not NOISE.match(line):
            body.append(line)
    if name:
        yield name, body


def ratios(body):
    """(line, ratio, largest ratio allowed) for every line of a table that has a ratio."""
    columns = None
    for line in body:
        if "no target" in line:
            continue
        limit, target = LIMIT.search(line), TARGET.search(line)
        target = float(limit.group(1)) if limit else min(1.0, float(target.group(1))) if target else 1.0
        found = FREE_RATIO.search(line)
        if found:
            yield line, float(found.group(1)), target
            continue
        cells = re.split(r"\s{2,}", line.strip())
        if "ratio" in cells and not any(NUMBER.match(c) for c in cells):
            columns = [i for i, c in enumerate(cells) if c == "ratio"]
            continue
        if columns:
            for i in columns[:1]:
                if i < len(cells) and NUMBER.match(cells[i]):
                    yield line, float(cells[i]), target


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("--page", help="the page whose markers take the tables (docs/benchmarks.md)")
    # The name of the option before the table left the README.
    parser.add_argument("--readme", dest="page", help=argparse.SUPPRESS)
    parser.add_argument("--where", default="", help="the machine and its load, said beside the run")
    args = parser.parse_args()
    with open(args.log, encoding="utf-8", errors="replace") as f:
        found = list(sections(f))
    if not found:
        sys.exit("no `== NAME` sections in " + args.log)
    losing = []
    for name, body in found:
        for line, ratio, target in ratios(body):
            if ratio > target:
                losing.append(f"{name}: {line.strip()}")
    failed = [n for n, b in found if any(l.startswith("exit ") or "OUTPUTS DIFFERENT" in l for l in b)]
    summary = [f"{len(found)} comparisons; rows over 1.0, over a lower target their script prints, or over their limit: {len(losing)}"]
    summary += ["- " + re.sub(r"\s{2,}", "  ", l) for l in losing]
    if failed:
        summary.append("comparisons that failed: " + ", ".join(failed))
    text = "\n".join(summary)
    print(text)
    if not args.page:
        return
    try:
        commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True, text=True).stdout.strip()
    except OSError:
        commit = "?"
    where = f", {args.where}" if args.where else ""
    block = [BEGIN, "", f"From one run of `scripts/bench.sh compare all` (main {commit}{where}); " + summary[0] + ":", ""]
    block += [re.sub(r"\s{2,}", "  ", "- `" + l.split(": ", 1)[0] + "`: " + l.split(": ", 1)[1].strip())
              for l in losing] or ["- none"]
    block += ["", "```"]
    for name, body in found:
        block.append("== " + name)
        block += body
    block += ["```", "", END]
    with open(args.page, encoding="utf-8") as f:
        page = f.read()
    if BEGIN in page and END in page:
        head, rest = page.split(BEGIN, 1)
        tail = rest.split(END, 1)[1]
        page = head + "\n".join(block) + tail
    else:
        sys.exit(f"{args.page} has no {BEGIN} ... {END} markers")
    with open(args.page, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
