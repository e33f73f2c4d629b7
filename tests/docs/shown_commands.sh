#!/usr/bin/env bash
# Runs the long commands the pages show (./run.sh [FILE], scripts/bench.sh,
# scripts/bench.sh compare NAME, a fuzz campaign, scripts/clang-build.sh
# [--fuzz]) in a short form through the same scripts and programs, against the tree test.sh has built, so that
# none of them can rot unseen.
#   shown_commands.sh <case> <built tree> <work folder>
# Cases: run-sample, run-file, bench, bench-compare, fuzz, clang, clang-fuzz.
# Exits 77 (skipped) without a display where one is needed, except with CI=true.
set -u
what=$1
built=$(cd "$2" && pwd)
work=$3
root=$(cd "$(dirname "$0")/../.." && pwd)

rm -rf "$work"
mkdir -p "$work/home"
log=$work/output.txt

fail() {
  cat "$log"
  echo "shown_commands $what: $*"
  exit 1
}

needs_display() {
  if [ -z "${DISPLAY:-}" ]; then
    echo "no X display${CI:+ (CI=$CI)}"
    [ "${CI:-}" = "true" ] && exit 1
    exit 77
  fi
}

# The program in the sanitizer tree, its settings and logs in the work
# folder; the X keyboard library's strndup reads whole buffers, which strict
# string checks take for an overflow (as in tests/app/start_without_odr.sh).
run_program() {
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_CACHE_HOME="$work/home/.cache" QUORVANE_QUIT_AFTER_LOAD=1 VORL_RUN_BUILT="$built" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0" \
    timeout 100 "$root/run.sh" "$@" >"$log" 2>&1
}

case $what in
run-sample)
  # ./run.sh: the sample volume, built into the tree's sample folder.
  needs_display
  run_program
  status=$?
  [ $status -eq 0 ] || fail "run.sh exited with $status"
  grep -q "opening the sample volume" "$log" || fail "run.sh did not say it opens the sample"
  grep -q "Info:  loaded .*sphere.mhd, 64 x 64 x 64 voxels" "$log" || fail "the sample volume was not loaded"
  ;;
run-file)
  # ./run.sh FILE with a file named from the caller's folder.
  needs_display
  mkdir -p "$work/files"
  python3 - "$work/files" <<'PY' || exit 1
import os, sys
nx, ny, nz = 12, 10, 6
with open(os.path.join(sys.argv[1], "box.raw"), "wb") as f:
    f.write(bytes((x * 20 + y) % 256 for z in range(nz) for y in range(ny) for x in range(nx)))
with open(os.path.join(sys.argv[1], "box.mhd"), "w") as f:
    f.write("ObjectType = Image\nNDims = 3\nDimSize = %d %d %d\n" % (nx, ny, nz))
    f.write("ElementSpacing = 1 1 1\nOffset = 0 0 0\nElementType = MET_UCHAR\n")
    f.write("ElementByteOrderMSB = False\nElementDataFile = box.raw\n")
PY
  (cd "$work/files" && run_program box.mhd)
  status=$?
  [ $status -eq 0 ] || fail "run.sh box.mhd exited with $status"
  grep -q "Info:  loaded .*box.mhd, 12 x 10 x 6 voxels" "$log" || fail "box.mhd was not loaded"
  # A file that is no volume: nothing is loaded, and the exit says so. Its
  # box holds the start until the window closes after the time shown.
  printf 'not a volume\n' >"$work/files/none.mhd"
  (cd "$work/files" && QUORVANE_QUIT_AFTER_SHOW_MS=3000 run_program none.mhd)
  status=$?
  [ $status -eq 1 ] || fail "run.sh none.mhd exited with $status, not 1"
  grep -q "Info:  the file could not be loaded" "$log" || fail "the failed load was not reported"
  ;;
bench)
  # scripts/bench.sh --benchmark_filter=...: the script runs each benchmark
  # program of a built tree with the arguments given. The programs of the
  # sanitizer tree take seconds to minutes per benchmark, so the tree handed
  # over holds two of them, and the filter names a short benchmark of one.
  mkdir -p "$work/tree/bin"
  for program in bench_kernel bench_dataset_images; do
    [ -x "$built/bin/$program" ] || fail "$program has not been built"
    ln -s "$built/bin/$program" "$work/tree/bin/$program"
  done
  # Leaks are not looked for: a benchmark program keeps some of what it sets
  # up until exit, and the benchmarks' own code is built without the
  # sanitizers; what they call is checked.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  VORL_BENCH_BUILT="$work/tree" timeout 100 "$root/scripts/bench.sh" --benchmark_filter=BaselineNamedMapTree \
    --benchmark_min_time=0.001 >"$log" 2>&1
  status=$?
  [ $status -eq 0 ] || fail "bench.sh exited with $status"
  [ "$(grep -c '^== bench_' "$log")" -eq 2 ] || fail "bench.sh did not start both programs"
  grep -q "^BM_BaselineNamedMapTree .* 1 " "$log" || fail "the benchmark did not run once"
  # An empty tree is an error, not a run of nothing.
  mkdir -p "$work/empty/bin"
  VORL_BENCH_BUILT="$work/empty" "$root/scripts/bench.sh" >"$log" 2>&1 && fail "bench.sh ran no program and passed"
  ;;
bench-compare)
  # scripts/bench.sh compare NAME: the script runs bench/NAME.py against the
  # tree's programs and keeps its output, which scripts/compare_report.py
  # reads. The retrieval comparison's series shrinks to a few small slices
  # (its peers are DCMTK's own tools on loopback), so the run takes seconds;
  # its ratios mean nothing in this tree, only that they print.
  mkdir -p "$work/tree/bin"
  [ -x "$built/bin/bench_pacs_retrieve" ] || fail "bench_pacs_retrieve has not been built"
  ln -s "$built/bin/bench_pacs_retrieve" "$work/tree/bin/bench_pacs_retrieve"
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" QV_PACS_BENCH_SLICES=4 QV_PACS_BENCH_SIDE=32 \
  VORL_BENCH_BUILT="$work/tree" timeout 150 "$root/scripts/bench.sh" compare pacs_retrieve_vs_dcmtk >"$log" 2>&1
  status=$?
  kept=$work/tree/compare-pacs_retrieve_vs_dcmtk.log
  [ -f "$kept" ] || fail "bench.sh compare kept no output in $kept"
  ratios=$(grep -c "^.* vs .*, 4 slices of 32x32: ours [0-9.]* ms, peer [0-9.]* ms, ratio [0-9.]* (limit 1.2)$" "$kept")
  [ "$ratios" -eq 2 ] || fail "bench.sh compare printed $ratios ratio lines, not 2"
  rows=$(grep -c "^COMPARE name=[^ ]* ratio=[0-9.e+-]* bound=1.2 outputs=equal$" "$kept")
  [ "$rows" -eq 2 ] || fail "bench.sh compare printed $rows COMPARE lines, not 2"
  # This tree's figures mean nothing: a row over its bound may fail the run,
  # but then only that, and the status says so.
  over=$(awk '/^COMPARE /{split($3, r, "="); split($4, b, "="); if (r[2] + 0 > b[2] + 0) n++} END {print n + 0}' "$kept")
  if [ "$over" -eq 0 ]; then
    [ $status -eq 0 ] || fail "bench.sh compare exited with $status, no row over its bound"
  else
    [ $status -eq 1 ] || fail "bench.sh compare exited with $status, not 1, with $over rows over their bound"
    grep -q "^1 comparisons, 2 rows; over their bound: $over;" "$log" || fail "bench.sh compare did not list the rows over their bound"
  fi
  # The page's table from that output: the section and both ratio rows.
  sed -n '/^<!-- compare-all begin -->$/,/^<!-- compare-all end -->$/p' "$root/docs/benchmarks.md" \
    >"$work/page.md"
  [ -s "$work/page.md" ] || fail "docs/benchmarks.md has no compare-all markers"
  /usr/bin/python3 "$root/scripts/compare_report.py" "$kept" --page "$work/page.md" >"$log" 2>&1
  [ $? -eq $status ] || fail "compare_report.py's status differs from bench.sh's on $kept"
  grep -q "^1 comparisons, 2 rows; .*; outputs differ: 0; comparisons failed: 0$" "$log" \
    || fail "compare_report.py did not read the one comparison's two rows"
  grep -q "^== pacs_retrieve_vs_dcmtk$" "$work/page.md" || fail "the page's table has no section for it"
  [ "$(grep -c ', ratio [0-9.]* (limit 1.2)$' "$work/page.md")" -eq 2 ] || fail "the page's table lacks its ratios"
  # A name with no script behind it is refused, before anything runs.
  VORL_BENCH_BUILT="$work/tree" "$root/scripts/bench.sh" compare no_such_vs_peer >"$log" 2>&1
  [ $? -eq 2 ] && grep -q "no comparison bench/no_such_vs_peer.py" "$log" || fail "an unknown comparison was not refused"
  ;;
fuzz)
  # The campaign's command line against the test tree's target (this
  # driver under GCC): a time limit, jobs, an output and a seed folder.
  mkdir -p "$work/corpus"
  timeout 60 "$built/bin/fuzz_dicom_stream" -max_total_time=2 -jobs=4 "$work/corpus" \
    "$root/fuzz/corpus/dicom_stream" >"$log" 2>&1
  status=$?
  [ $status -eq 0 ] || fail "the fuzz target exited with $status"
  grep -q "runs on [1-9][0-9]* seeds, no fault" "$log" || fail "the seeds were not read"
  ;;
clang)
  # scripts/clang-build.sh TARGET: the whole tree configured with clang and
  # the sanitizers, one small library built (a whole build takes an hour).
  command -v clang++ >/dev/null || fail "clang++ is not installed (scripts/install-deps.sh installs it)"
  VORL_CLANG_BUILD_DIR="$work/clang" VORL_JOBS=2 timeout 400 "$root/scripts/clang-build.sh" vorlUtil >"$log" 2>&1
  status=$?
  [ $status -eq 0 ] || fail "clang-build.sh vorlUtil exited with $status"
  library=$(ls "$work"/clang/lib/libvorlUtil.so* 2>/dev/null | head -n 1)
  [ -n "$library" ] || fail "no libvorlUtil.so in $work/clang/lib"
  readelf -p .comment "$library" | grep -q "clang version" || fail "$library was not compiled by clang"
  nm -D "$library" | grep -q "__asan_" || fail "$library was built without AddressSanitizer"
  rm -rf "$work/clang"
  ;;
clang-fuzz)
  # scripts/clang-build.sh --fuzz for one small target, then its libFuzzer
  # campaign for two seconds: clang, libFuzzer and the script together.
  command -v clang++ >/dev/null || fail "clang++ is not installed (scripts/install-deps.sh installs it)"
  VORL_CLANG_BUILD_DIR="$work/fuzz" VORL_JOBS=2 timeout 400 "$root/scripts/clang-build.sh" --fuzz fuzz_cipher \
    >"$log" 2>&1
  status=$?
  [ $status -eq 0 ] || fail "clang-build.sh --fuzz exited with $status"
  mkdir -p "$work/seeds"
  printf 'pass-phrase\n' >"$work/seeds/one"
  (cd "$work" && timeout 60 "$work/fuzz/bin/fuzz_cipher" -max_total_time=2 "$work/fuzz/fuzz/corpus/fuzz_cipher" \
    "$work/seeds") >"$log" 2>&1
  status=$?
  [ $status -eq 0 ] || fail "the libFuzzer campaign exited with $status"
  grep -q "^Done [0-9]* runs" "$log" || fail "libFuzzer did not end its campaign"
  rm -rf "$work/fuzz"  # a build tree of its own; nothing in it is needed later
  ;;
*)
  echo "shown_commands: unknown case $what"
  exit 2
  ;;
esac
echo "shown_commands $what: passed"
exit 0
