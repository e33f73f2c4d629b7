#!/usr/bin/python3
"""Scans a folder of 1,000 XML projects with the project browser's scanner
(bench_project_scan: the walk, each project read with the program's XML
reader, the index cache written) and with a Python loop of
lxml.etree.parse reading the same name, date, author and description. Both
sides run warm, single-threaded, best of N. The ratio ours/lxml prints
only once both read the same values from every file (target at most 1.0);
showing the folder from its index cache is compared with the scan (target
at most 0.1).

    /usr/bin/python3 bench/project_scan_vs_lxml.py [--bench PATH] [--repetitions N]
"""

import argparse
import datetime
import os
import subprocess
import sys
import tempfile

from lxml import etree

import benchlib


def lxml_rows(folder):
    """File name to (name, date text, author, description), as the browser lists them."""
    rows = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".qvnm"):
            continue
        tree = etree.parse(os.path.join(folder, name))
        data = tree.find(".//group[@name='ProjectData']")
        values = {a.get("name"): (a.text or "") for a in data.findall("attribute")}
        day = datetime.datetime.strptime(values.get("ProjectDate", ""), "%Y%m%d")
        clock = datetime.datetime.strptime(values.get("ProjectTime", ""), "%Y-%b-%d %H:%M:%S")
        date = "%s %s" % (day.strftime("%d.%m.%Y"), clock.strftime("%H:%M:%S"))
        description = ""
        for entry in data.iterfind("group[@name='ProjectAbstract']//group[@type='PRTranslatedDescription']"):
            texts = {a.get("name"): (a.text or "") for a in entry.findall("attribute")}
            if texts.get("LanguageTag") == "en":
                description = texts.get("Description", "").replace("\n", " ")
        rows[name] = (values.get("ProjectName", ""), date, values.get("ProjectAuthor", ""), description)
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bench")
    parser.add_argument("--repetitions", type=int, default=3)
    args = parser.parse_args()
    bench = benchlib.find_bench("bench_project_scan", args.bench)
    with tempfile.TemporaryDirectory() as folder, tempfile.TemporaryDirectory() as scratch:
        rows_file = os.path.join(scratch, "rows.tsv")
        env = dict(os.environ, QV_PROJECT_DIR=folder, QV_PROJECT_ROWS=rows_file)
        # The first run writes the projects; the timed runs find them warm.
        subprocess.run([bench, "--benchmark_filter=BM_ProjectScan/", "--benchmark_min_time=0.01"], check=True,
                       env=env, capture_output=True)
        lxml_rows(folder)
        t_lxml, theirs = benchlib.timed(lambda: lxml_rows(folder), args.repetitions)
        runs = benchlib.run_benchmarks(bench, ["--benchmark_repetitions=%d" % args.repetitions], env)
        runs = [r for r in runs if r.get("run_type", "iteration") == "iteration"]
        scan = [r["seconds"] for r in runs if r["name"].startswith("BM_ProjectScan")]
        cache = [r["seconds"] for r in runs if r["name"].startswith("BM_ProjectFolderFromCache")]
        if not scan or not cache:
            sys.exit("no result from bench_project_scan")
        t_ours, t_cache = min(scan), min(cache)
        mine = {}
        with open(rows_file, encoding="utf-8") as f:
            for line in f:
                name, *values = line.rstrip("\n").split("\t")
                mine[name] = tuple(values)
        same = mine == theirs and len(mine) == 1000

    print("Scanning 1,000 XML projects in one folder, warm, one thread (best of %d):" % args.repetitions)
    ok = benchlib.print_rows("same name, date, author, description", [
        ("scan vs lxml.etree.parse loop", t_ours, t_lxml, same, "target ratio <= 1.0", 1.0, "scan"),
        ("folder from its index cache vs scan", t_cache, t_ours, same, "target ratio <= 0.1", 0.1, "from_index_cache")],
        peer="lxml")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
