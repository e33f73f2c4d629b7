#!/usr/bin/env python3
"""Turns the output of `scripts/bench.sh compare all` into the table of docs/benchmarks.md.

    scripts/bench.sh compare all          # keeps its output in build/release/compare-all.log
    /usr/bin/python3 scripts/compare_report.py build/release/compare-all.log     # prints the summary
    /usr/bin/python3 scripts/compare_report.py build/release/compare-all.log --page docs/benchmarks.md --where "8 idle cores"

Every script prints its own table under `== NAME`, and beside each row one
line the scripts share (bench/benchlib.py's compare(), bench/BenchCompare.h's
printCompare()):

    COMPARE name=NAME ratio=R bound=B outputs=equal|differ

Only those lines are read. The summary lists every row over its bound, every
row whose outputs differ, every comparison that failed (exited non-zero,
printed no COMPARE line, or printed one that does not read), and the status
is 1 when any is listed. The page keeps the tables as they came out of one
run (build and benchmark-library chatter and the COMPARE lines dropped),
between the markers below, and above them the summary's lists.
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
# This report's own first line, where a log holds it after a run of all.
SUMMARY = re.compile(r"^\d+ comparisons, \d+ rows; ")
ROW = re.compile(r"^COMPARE name=(\S+) ratio=(\S+) bound=(\S+) outputs=(equal|differ)$")
NUMBER = re.compile(r"^[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?$")
# bench.sh's line after a script that exited non-zero.
EXIT = re.compile(r"^exit (\d+)$")


def sections(lines):
    """(name, table lines, COMPARE lines, exit status or None) per `== NAME`."""
    name, body, rows, status = None, [], [], None
    for line in lines:
        line = line.rstrip("\n")
        if SUMMARY.match(line):
            break
        if line.startswith("== "):
            if name:
                yield name, body, rows, status
            name, body, rows, status = line[3:].strip(), [], [], None
        elif not name:
            continue
        elif line.startswith("COMPARE"):
            rows.append(line.strip())
        elif EXIT.match(line.strip()):
            status = int(EXIT.match(line.strip()).group(1))
        elif line.strip() and not NOISE.match(line):
            body.append(line)
    if name:
        yield name, body, rows, status


def read_row(line):
    """(name, ratio or None, bound or None, outputs equal) of a COMPARE line;
    None where the line does not read: a failure, never a passing row."""
    m = ROW.match(line)
    if not m:
        return None
    name, ratio, bound, outputs = m.groups()
    equal = outputs == "equal"
    if ratio == "-":
        if equal:
            return None  # equal outputs always come with their ratio
        ratio = None
    elif NUMBER.match(ratio):
        ratio = float(ratio)
    else:
        return None
    if bound == "none":
        bound = None
    elif NUMBER.match(bound):
        bound = float(bound)
    else:
        return None
    return name, ratio, bound, equal


def judge(found):
    """The lists the summary prints: rows over their bound, rows whose outputs
    differ, failed comparisons; and the number of rows read."""
    over, differ, failed, count = [], [], [], 0
    for section, _, rows, status in found:
        problems = []
        if status:
            problems.append(f"exited with {status}")
        if not rows:
            problems.append("printed no COMPARE line")
        for line in rows:
            row = read_row(line)
            if row is None:
                problems.append(f"unreadable line `{line}`")
                continue
            count += 1
            name, ratio, bound, equal = row
            if not equal:
                differ.append(f"{section}: {name}")
            elif bound is not None and ratio > bound:
                over.append(f"{section}: {name} {ratio:g} over {bound:g}")
        if problems:
            failed.append(f"{section}: " + "; ".join(problems))
    return over, differ, failed, count


def summary_lines(found):
    over, differ, failed, count = judge(found)
    lines = [f"{len(found)} comparisons, {count} rows; over their bound: {len(over)}; "
             f"outputs differ: {len(differ)}; comparisons failed: {len(failed)}"]
    for title, items in (("over their bound", over), ("outputs differ", differ), ("comparisons failed", failed)):
        if items:
            lines.append(title + ":")
            lines += ["- " + item for item in items]
    return lines, bool(over or differ or failed)


def write_page(path, found, summary, where):
    try:
        commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True, text=True).stdout.strip() or "?"
    except OSError:
        commit = "?"
    where = f", {where}" if where else ""
    block = [BEGIN, "", f"From one run of `scripts/bench.sh compare all` (main {commit}{where}): " + summary[0] + ".", ""]
    block += [re.sub(r"^- ([^:]+): ", r"- `\1`: ", l) for l in summary[1:]] or ["- none"]
    block += ["", "```"]
    for name, body, _, status in found:
        block.append("== " + name)
        block += body
        if status:
            block.append(f"exit {status}")
    block += ["```", "", END]
    with open(path, encoding="utf-8") as f:
        page = f.read()
    if BEGIN not in page or END not in page:
        sys.exit(f"{path} has no {BEGIN} ... {END} markers")
    head, rest = page.split(BEGIN, 1)
    page = head + "\n".join(block) + rest.split(END, 1)[1]
    with open(path, "w", encoding="utf-8") as f:
        f.write(page)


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
    summary, bad = summary_lines(found)
    print("\n".join(summary))
    if args.page:
        write_page(args.page, found, summary, args.where)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
