#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them. Arguments go to every
# benchmark program (for example --benchmark_filter=MinMax).
#
#   scripts/bench.sh compare NAME   runs bench/NAME.py (e.g. marching_cubes_vs_vtk)
#                                   against the same Release folder
#   scripts/bench.sh compare all    runs every bench/*_vs_*.py in turn, keeps the output
#                                   in BUILD/compare-all.log and lists the rows that lose
#
# Either way scripts/compare_report.py reads the kept output: the status is
# non-zero when a script failed, a row is over its bound or its outputs differ.
#
# VORL_BENCH_BUILT=<build folder> runs the benchmark programs of a tree built
# already (such as test.sh's build/test, whose figures mean nothing) as they
# are: nothing is installed, configured or built.
set -euo pipefail
caller_dir=$PWD
cd "$(dirname "$0")/.."
if [ -n "${VORL_BENCH_BUILT:-}" ]; then
  BUILD_DIR=$(cd "$caller_dir" && cd "$VORL_BENCH_BUILT" && pwd) || {
    echo "bench.sh: VORL_BENCH_BUILT=$VORL_BENCH_BUILT is not a folder" >&2
    exit 2
  }
  export VORL_BENCH_BUILD_DIR=$BUILD_DIR
else
  ./scripts/install-deps.sh
  source scripts/build-env.sh
  BUILD_DIR=${VORL_BENCH_BUILD_DIR:-build/release}
  export VORL_BENCH_BUILD_DIR=$BUILD_DIR
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORL_SANITIZE=OFF -DVORL_BUILD_TESTS=OFF -DVORL_BUILD_BENCHMARKS=ON
  cmake --build "$BUILD_DIR" -j "${VORL_JOBS:-$(nproc)}"
fi
if [ "${1:-}" = compare ]; then
  name=${2:?name a comparison: bench/NAME.py or all}
  if [ "$name" = all ]; then
    scripts=(bench/*_vs_*.py)
  else
    scripts=("bench/${name%.py}.py")
    [ -f "${scripts[0]}" ] || { echo "no comparison ${scripts[0]}" >&2; exit 2; }
  fi
  log=$BUILD_DIR/compare-$(basename "$name" .py).log
  set +e
  (
    status=0
    for s in "${scripts[@]}"; do
      echo "== $(basename "$s" .py)"
      /usr/bin/python3 "$s"
      rc=$?
      # The report reads this line as the script's failure.
      [ "$rc" -eq 0 ] || { echo "exit $rc"; status=1; }
    done
    exit $status
  ) 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  set -e
  # The rows that lose, read from every script's COMPARE lines (the page's
  # table: scripts/compare_report.py LOG --page docs/benchmarks.md).
  /usr/bin/python3 scripts/compare_report.py "$log" || status=1
  exit $status
fi
ran=0
for b in "$BUILD_DIR"/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
  ran=$((ran + 1))
done
if [ "$ran" -eq 0 ]; then
  echo "bench.sh: no benchmark program in $BUILD_DIR/bin" >&2
  exit 1
fi
