#!/usr/bin/env python3
"""scripts/compare_report.py on small logs: compare_report_check.py SOURCE_ROOT.

Each case is a log and what the report must say of it; the report runs as
bench.sh runs it, with a page of its own and a HOME of its own. Then
`scripts/bench.sh compare` itself, on a tree whose one program stands in for
the retrieval benchmark and prints the rows it is given: its status is the
report's."""
import os
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(sys.argv[1]).resolve()
REPORT = ROOT / "scripts" / "compare_report.py"
PAGE = """# Page

<!-- compare-all begin -->
old table
<!-- compare-all end -->

Text after.
"""

# Every row the old report misread, in the shared line, beside rows over their
# bound and with differing outputs, an unreadable line, a script that printed
# no line and one that exited non-zero. The human text around them keeps
# figures that must not be read.
LOSING = """== irg_animated_vs_flood
animated / without hand-over: 1.119 (median of pairs 0.816-1.433; target at most 1.1)
COMPARE name=animated/without_hand-over ratio=1.119 bound=1.1 outputs=equal
COMPARE name=growth_without_hand-over/flood ratio=0.967 bound=3 outputs=equal
COMPARE name=animated_growth/flood ratio=1.106 bound=none outputs=equal
== directory_scan_vs_pydicom
scan vs scandir + dcmread(stop_before_pixels)   9.10   10.96   0.830  target ratio <= 1.0
COMPARE name=scan ratio=0.83 bound=1 outputs=equal
COMPARE name=rescan_from_the_scan_cache ratio=0.061 bound=0.05 outputs=equal
== separation_tool_vs_scipy
split ratio (target <= 1.1): 1.345
COMPARE name=split/pipeline_only ratio=1.345 bound=1.1 outputs=equal
== region_growing_vs_scipy
error: the regions differ: ours 10 scipy 12
COMPARE name=BM_RegionGrowingFull ratio=- bound=1 outputs=differ
exit 1
== io_vs_numpy_vtk
raw read  ratio 0.26 (target <= 1.3)
COMPARE name=raw_read ratio=0.26 bound=1.3 outputs=equal
COMPARE name=metaimage_write ratio=1.02 bound=1 outputs=equal
== crop_vs_numpy_vtk_skimage
COMPARE name=preview ratio=0.5 bound=1 outputs=equal
COMPARE name=clip_box ratio=fast bound=0.5 outputs=equal
COMPARE name=seeded ratio=- bound=0.25 outputs=equal
== mesh_deform_vs_scipy
factorise + solve: ours 229.1 ms, scipy splu 805.0 ms, ratio 0.28
== shape_model_vs_numpy
Traceback (most recent call last):
exit 2
"""

WITHIN = """== fast_vs_peer
job            ours ms   peer ms   ratio
BM_Fast           1.00     10.00   0.100  (an old run said ratio 5.000 (target <= 1.0) here)
COMPARE name=BM_Fast ratio=0.1 bound=1 outputs=equal
== beside_vs_peer
COMPARE name=reported_beside ratio=9340 bound=none outputs=equal
COMPARE name=held_to_a_limit ratio=2.9 bound=3 outputs=equal
COMPARE name=at_its_bound ratio=0.5 bound=0.5 outputs=equal
"""


def run(log, folder):
    (folder / "compare-all.log").write_text(log)
    page = folder / "benchmarks.md"
    page.write_text(PAGE)
    env = dict(os.environ, HOME=str(folder / "home"))
    done = subprocess.run([sys.executable, str(REPORT), str(folder / "compare-all.log"), "--page", str(page),
                           "--where", "a test"], capture_output=True, text=True, env=env, cwd=folder, timeout=30)
    return done, page.read_text()


# Stands in for bench_pacs_retrieve: prints $ROWS and exits with $STATUS.
FAKE_PROGRAM = """#!/bin/sh
printf '%b' "$ROWS"
exit "${STATUS:-0}"
"""


def bench_compare(folder, rows, status=0):
    tree = folder / "tree"
    (tree / "bin").mkdir(parents=True, exist_ok=True)
    program = tree / "bin" / "bench_pacs_retrieve"
    program.write_text(FAKE_PROGRAM)
    program.chmod(0o755)
    env = dict(os.environ, HOME=str(folder / "home"), VORL_BENCH_BUILT=str(tree), ROWS=rows, STATUS=str(status))
    return subprocess.run([str(ROOT / "scripts" / "bench.sh"), "compare", "pacs_retrieve_vs_dcmtk"],
                          capture_output=True, text=True, env=env, cwd=folder, timeout=60)


def check(faults, what, condition):
    if not condition:
        faults.append(what)


def main():
    faults = []
    with tempfile.TemporaryDirectory() as tmp:
        folder = pathlib.Path(tmp)
        (folder / "home").mkdir()
        done, page = run(LOSING, folder)
        out = done.stdout
        check(faults, f"a losing run exited with {done.returncode}, not 1", done.returncode == 1)
        check(faults, "the summary counts wrong", out.startswith(
            "8 comparisons, 10 rows; over their bound: 4; outputs differ: 1; comparisons failed: 4"))
        for listed in ("irg_animated_vs_flood: animated/without_hand-over 1.119 over 1.1",
                       "directory_scan_vs_pydicom: rescan_from_the_scan_cache 0.061 over 0.05",
                       "separation_tool_vs_scipy: split/pipeline_only 1.345 over 1.1",
                       "io_vs_numpy_vtk: metaimage_write 1.02 over 1",
                       "region_growing_vs_scipy: BM_RegionGrowingFull",
                       "region_growing_vs_scipy: exited with 1",
                       "crop_vs_numpy_vtk_skimage: unreadable line `COMPARE name=clip_box ratio=fast",
                       "unreadable line `COMPARE name=seeded ratio=- bound=0.25 outputs=equal`",
                       "mesh_deform_vs_scipy: printed no COMPARE line",
                       "shape_model_vs_numpy: exited with 2; printed no COMPARE line"):
            check(faults, f"the summary lacks {listed!r}", listed in out)
        for quiet in ("animated_growth", "growth_without", "name=scan", ": scan ", "raw_read", "preview"):
            check(faults, f"the summary lists the passing row {quiet!r}", quiet not in out)
        check(faults, "the page lists none while rows were over", "- none" not in page)
        check(faults, "the page lacks the row over its bound",
              "- `irg_animated_vs_flood`: animated/without_hand-over 1.119 over 1.1" in page)
        check(faults, "the page lacks the differing row", "- `region_growing_vs_scipy`: BM_RegionGrowingFull" in page)
        check(faults, "the page lacks the failed script's status", "== shape_model_vs_numpy\nTraceback (most recent call last):\nexit 2" in page)
        check(faults, "the page's tables keep the COMPARE lines", "COMPARE name=" not in page.split("```")[1])
        check(faults, "the page lost the text around its markers", page.startswith("# Page\n") and page.endswith("Text after.\n"))

        done, page = run(WITHIN, folder)
        check(faults, f"a run within bounds exited with {done.returncode}: {done.stdout}{done.stderr}",
              done.returncode == 0)
        check(faults, "the summary of a run within bounds counts wrong", done.stdout.strip() ==
              "2 comparisons, 4 rows; over their bound: 0; outputs differ: 0; comparisons failed: 0")
        check(faults, "the page of a run within bounds does not say none", "- none" in page and "a test" in page)
        check(faults, "the page lacks the run's table", "BM_Fast           1.00" in page)

        # The report's own summary, where a log holds it, ends the tables.
        done, _ = run(WITHIN + done.stdout + "== not_a_section\n", folder)
        check(faults, "the report read past its own summary", done.stdout.startswith("2 comparisons, 4 rows;"))

        # The retrieval comparison prints two rows: the retrieval's and the road's.
        retrieve = ("retrieve vs movescu +P: ratio 0.5 (limit 1.2)\\n"
                    "COMPARE name=retrieve ratio=0.5 bound=1.2 outputs=equal\\n")
        done = bench_compare(folder, retrieve + "road vs findscu: ratio 1.1 (limit 1.2)\\n"
                             "COMPARE name=road ratio=1.1 bound=1.2 outputs=equal\\n")
        check(faults, f"bench.sh compare within bounds exited with {done.returncode}: {done.stdout}{done.stderr}",
              done.returncode == 0)
        done = bench_compare(folder, retrieve + "road vs findscu: ratio 1.3 (limit 1.2)\\n"
                             "COMPARE name=road ratio=1.3 bound=1.2 outputs=equal\\n")
        check(faults, f"bench.sh compare over a bound exited with {done.returncode}: {done.stdout}{done.stderr}",
              done.returncode == 1 and "- pacs_retrieve_vs_dcmtk: road 1.3 over 1.2" in done.stdout)
        done = bench_compare(folder, retrieve + "road vs findscu: OUTPUTS DIFFERENT: no ratio\\n"
                             "COMPARE name=road ratio=- bound=1.2 outputs=differ\\n", status=1)
        check(faults, f"bench.sh compare with differing outputs exited with {done.returncode}: {done.stdout}",
              done.returncode == 1 and "- pacs_retrieve_vs_dcmtk: road\n" in done.stdout
              and "- pacs_retrieve_vs_dcmtk: exited with 1" in done.stdout)
        # A row missing (its benchmark did not run) fails the script.
        done = bench_compare(folder, retrieve)
        check(faults, f"bench.sh compare with a row missing exited with {done.returncode}: {done.stdout}",
              done.returncode == 1 and "- pacs_retrieve_vs_dcmtk: exited with 1" in done.stdout)
    for fault in faults:
        print(fault)
    print(f"compare_report: {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
