#!/usr/bin/env python3
"""Checks README.md and docs/*.md against the tree, so that they cannot rot.

    check_docs.py commands      every command in a fenced shell block is one of KNOWN below,
                                and each is run here, by CI, or checked as the list says
    check_docs.py names         the pages name no document the project was built from
    check_docs.py wall-table    the generated tables pass the configure's check, and a lagging
                                page is found
    check_docs.py bench-page    scripts/compare_report.py writes its table into a page
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
PAGES = [ROOT / "README.md"] + sorted((ROOT / "docs").glob("*.md"))
PY = "/usr/bin/python3"

# (pattern of a shown command, how it is kept honest). "ci FILE PROGRAM":
# FILE, which CI runs, runs PROGRAM; "run ARGV": this test runs ARGV (the command itself
# or its form that changes nothing); "script PATH OPTIONS": a long command
# (a Release build, a benchmark or fuzz campaign): its script exists, is
# executable, parses, and names each option shown in its usage lines; "test
# NAMES": the ctest tests NAMES (tests/docs/shown_commands.sh) run the
# command in a short form through the same script. Checks joined by " && "
# must all hold.
KNOWN = [
    (r"(VORL_SKIP_TSAN=1 |VORL_SKIP_PLAIN=1 |CI=true )?\./test\.sh( .*)?", "ci .ci/run ./test.sh"),
    (r"\./run\.sh( \[FILE\])?( \S+)*", "script run.sh && test docs_shown_run_sample docs_shown_run_file"),
    (r"/usr/bin/python3 scripts/wall_table\.py --write docs/architecture\.md",
     f"run {PY} scripts/wall_table.py --check docs/architecture.md"),
    (r"/usr/bin/python3 scripts/wall_table\.py --check docs/architecture\.md",
     f"run {PY} scripts/wall_table.py --check docs/architecture.md"),
    (r"scripts/guide-pictures\.sh", "script scripts/guide-pictures.sh"),
    (r"scripts/guide-pictures\.sh --check", "run scripts/guide-pictures.sh --check"),
    (r"scripts/clang-build\.sh( test_\w+)?", "script scripts/clang-build.sh && test docs_shown_clang"),
    (r"scripts/clang-build\.sh --fuzz", "script scripts/clang-build.sh --fuzz && test docs_shown_clang_fuzz"),
    (r"build/fuzz/bin/fuzz_\w+ -max_total_time=\d+( \S+)+",
     "script scripts/clang-build.sh --fuzz && test docs_shown_fuzz docs_shown_clang_fuzz"),
    (r"scripts/bench\.sh( --benchmark_filter=\w+)?", "script scripts/bench.sh && test docs_shown_bench"),
    # One comparison runs in a short form; "all" runs every one against the Release
    # programs (about 35 minutes), so only its script is checked.
    (r"scripts/bench\.sh compare \w+", "script scripts/bench.sh compare && test docs_shown_bench_compare"),
    (r"scripts/bench\.sh compare all", "script scripts/bench.sh compare all"),
    (r"/usr/bin/python3 scripts/compare_report\.py \S+ --page docs/benchmarks\.md( --where \"[^\"]*\")?",
     "run bench-page"),
    (r"cmake --build build/test --target \w+", "ci test.sh cmake --build"),
    (r"ctest --test-dir build/test (-R|-L) \S+ --output-on-failure", "ci scripts/ctest-rerun-infra.sh ctest"),
]


def shell_blocks(page):
    """The commands of the page's ```sh blocks, continuation lines joined,
    comments dropped."""
    commands, inside, held = [], False, ""
    for number, line in enumerate(page.read_text(encoding="utf-8").splitlines(), 1):
        if line.startswith("```"):
            inside = not inside and line.strip("`").strip() in ("sh", "bash", "shell")
            continue
        if not inside:
            continue
        line = re.sub(r"\s+#.*$", "", line.rstrip())
        if line.endswith("\\"):
            held += line[:-1].strip() + " "
            continue
        text = (held + line.strip()).strip()
        held = ""
        if text and not text.startswith("#"):
            commands.append((number, text))
    return commands


def usage_of(script):
    return "\n".join(l for l in script.read_text(encoding="utf-8").splitlines()[:30] if l.startswith("#"))


def shown_tests():
    """The tests of tests/docs/CMakeLists.txt that run shown commands."""
    text = (ROOT / "tests" / "docs" / "CMakeLists.txt").read_text(encoding="utf-8")
    return dict(re.findall(r"add_test\(NAME (docs_shown_\w+) COMMAND \$\{_shown\} ([\w-]+) ", text))


def keep_honest(how, command):
    for part in how.split(" && "):
        fault = keep_honest_one(part, command)
        if fault:
            return fault
    return ""


def keep_honest_one(how, command):
    kind, _, rest = how.partition(" ")
    if kind == "test":
        tests = shown_tests()
        script = (ROOT / "tests" / "docs" / "shown_commands.sh").read_text(encoding="utf-8")
        for name in rest.split():
            if name not in tests:
                return f"no test {name} in tests/docs/CMakeLists.txt runs it"
            if not re.search(rf"^{re.escape(tests[name])}\)$", script, re.MULTILINE):
                return f"tests/docs/shown_commands.sh has no case {tests[name]} for {name}"
        return ""
    if kind == "ci":
        path, program = rest.split(" ", 1)
        if program not in (ROOT / path).read_text(encoding="utf-8"):
            return f"{path} does not run {program}"
        return ""
    if kind == "script":
        words = rest.split()
        script = ROOT / words[0]
        if not script.is_file() or not os.access(script, os.X_OK):
            return f"{words[0]} is missing or not executable"
        parsed = subprocess.run(["bash", "-n", str(script)], capture_output=True, text=True)
        if parsed.returncode:
            return f"{words[0]} does not parse: {parsed.stderr.strip()}"
        usage = usage_of(script)
        for option in words[1:] + [w for w in command.split()[1:] if w.startswith("--") and "=" not in w]:
            if option not in usage:
                return f"{words[0]}'s usage lines do not name {option}"
        return ""
    if kind == "run":
        if rest == "bench-page":
            return bench_page()
        done = subprocess.run(rest.split(), cwd=ROOT, capture_output=True, text=True, timeout=120)
        return "" if done.returncode == 0 else f"`{rest}` failed: {(done.stderr or done.stdout).strip()[:500]}"
    return f"unknown kind {kind}"


def commands():
    faults, seen = [], 0
    for page in PAGES:
        for number, command in shell_blocks(page):
            seen += 1
            where = f"{page.relative_to(ROOT)}:{number}: {command}"
            matches = [how for pattern, how in KNOWN if re.fullmatch(pattern, command)]
            if not matches:
                faults.append(f"{where}\n  is not a command any test or CI runs; add it to KNOWN in "
                              "tests/docs/check_docs.py with how it is kept honest")
                continue
            fault = keep_honest(matches[-1], command)
            if fault:
                faults.append(f"{where}\n  {fault}")
    if seen == 0:
        faults.append("no commands found: the pages' ```sh blocks were not read")
    return faults


def names():
    banned = re.compile(r"\bParts? \d+(\.\d+)?\b|piece-\d\d|\bspec(ification)?s?\b", re.IGNORECASE)
    faults = []
    for page in PAGES:
        for number, line in enumerate(page.read_text(encoding="utf-8").splitlines(), 1):
            if banned.search(line):
                faults.append(f"{page.relative_to(ROOT)}:{number}: {line.strip()}")
    return faults


def wall_table():
    faults = []
    with tempfile.TemporaryDirectory() as tree:
        tree = pathlib.Path(tree)
        (tree / "src").mkdir()
        (tree / "docs").mkdir()
        # Two folders share a row (same uses, same floor); one stands on nothing.
        (tree / "src" / "CMakeLists.txt").write_text(
            "vorl_wall(low FLOOR 0)\nvorl_wall(side FLOOR 0)\nvorl_wall(mid FLOOR 1 USES low)\n"
            "vorl_wall(also FLOOR 1 USES low)\nvorl_wall(top FLOOR 2 USES low mid)\n")
        (tree / "src" / "mid").mkdir()
        (tree / "src" / "mid" / "CMakeLists.txt").write_text("# qvMid: the middle folder. More words.\n")
        page = tree / "docs" / "architecture.md"
        page.write_text("# Page\n\n<!-- wall-table begin -->\nold\n<!-- wall-table end -->\n\n"
                        "<!-- folders begin -->\n<!-- folders end -->\n\nText after.\n")
        tool = [PY, str(ROOT / "scripts" / "wall_table.py"), "--root", str(tree)]
        if subprocess.run(tool + ["--check", str(page)], capture_output=True).returncode != 1:
            faults.append("--check passed a page whose tables lag")
        subprocess.run(tool + ["--write", str(page)], check=True)
        text = page.read_text()
        if "Text after." not in text or "# Page" not in text:
            faults.append("--write lost the text around the tables")
        if "| `mid`, `also` | low | 1 |" not in text:
            faults.append("folders of equal uses and floor do not share a row:\n" + text)
        if "- `mid` (1): the middle folder" not in text:
            faults.append("the folder list lacks mid's first sentence:\n" + text)
        if subprocess.run(tool + ["--check", str(page)], capture_output=True).returncode != 0:
            faults.append("--check refused the page --write made")
        scan = subprocess.run(["cmake", f"-DROOT={tree}", "-P", str(ROOT / "cmake" / "VorlConventionScan.cmake")],
                              capture_output=True, text=True)
        if "House conventions hold" not in scan.stdout + scan.stderr:
            faults.append("the configure's check refused the drawn table:\n" + scan.stdout + scan.stderr)
        # A line changed after drawing: the configure's check finds it.
        (tree / "src" / "CMakeLists.txt").write_text(
            (tree / "src" / "CMakeLists.txt").read_text().replace("USES low mid", "USES low mid side"))
        scan = subprocess.run(["cmake", f"-DROOT={tree}", "-P", str(ROOT / "cmake" / "VorlConventionScan.cmake")],
                              capture_output=True, text=True)
        if "top may use" not in scan.stdout + scan.stderr:
            faults.append("the configure's check missed a lagging table:\n" + scan.stdout + scan.stderr)
    return faults


LOG = """== fast_vs_peer
job            ours ms   peer ms   ratio
BM_Fast           1.00     10.00   0.100
COMPARE name=BM_Fast ratio=0.1 bound=1 outputs=equal
== slow_vs_peer
slow thing: ours 30.0 ms, peer 10.0 ms, ratio 3.000 (target <= 1.0)
COMPARE name=slow_thing ratio=3 bound=1 outputs=equal
3 comparisons, 2 rows; this summary line ends the tables
"""


def bench_page():
    with tempfile.TemporaryDirectory() as folder:
        folder = pathlib.Path(folder)
        page = folder / "benchmarks.md"
        shutil.copy(ROOT / "docs" / "benchmarks.md", page)
        (folder / "compare-all.log").write_text(LOG)
        done = subprocess.run([PY, str(ROOT / "scripts" / "compare_report.py"), str(folder / "compare-all.log"),
                               "--page", str(page), "--where", "a test"], capture_output=True, text=True)
        # The row over its bound makes the status 1, the page written all the same.
        if done.returncode != 1:
            return f"compare_report.py exited with {done.returncode}, not 1: " + done.stdout + done.stderr
        before = (ROOT / "docs" / "benchmarks.md").read_text(encoding="utf-8")
        after = page.read_text(encoding="utf-8")
        begin, end = "<!-- compare-all begin -->", "<!-- compare-all end -->"
        if after.split(begin)[0] != before.split(begin)[0] or after.split(end)[1] != before.split(end)[1]:
            return "compare_report.py changed the page outside its markers"
        if ("- `slow_vs_peer`: slow_thing 3 over 1" not in after or "slow thing: ours" not in after
                or "BM_Fast" not in after or "a test" not in after):
            return "compare_report.py did not write the run's tables and losing rows:\n" + after
    return ""


def main():
    checks = {"commands": commands, "names": names, "wall-table": wall_table,
              "bench-page": lambda: [f for f in [bench_page()] if f]}
    if len(sys.argv) != 2 or sys.argv[1] not in checks:
        sys.exit(__doc__)
    faults = checks[sys.argv[1]]()
    for fault in faults:
        print(fault)
    print(f"{sys.argv[1]}: {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
