#!/usr/bin/env bash
# Installs what is missing, builds every target with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test; then builds the tests
# that start threads a second time with ThreadSanitizer and runs them again;
# then runs every test once more in a plain optimised build without
# sanitizers, as users' builds are made. Exits non-zero on any failure or
# sanitizer report.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

BUILD_DIR=${VORL_TEST_BUILD_DIR:-build/test}

# Both sanitizer trees, the plain tree and the compiler cache take about
# 12 GB. Say so at the start rather than as a compiler error deep in the build.
avail_kb=$(df -Pk . 2>/dev/null | awk 'NR == 2 { print $4 }')
if [ -n "$avail_kb" ] && [ "$avail_kb" -lt $((12 * 1024 * 1024)) ]; then
  echo "test.sh: only $((avail_kb / 1024)) MB free on this disk; the build needs about 12 GB" >&2
fi
JOBS=${VORL_JOBS:-$(nproc)}
# GCC collects its garbage rarely where each compile job has 3 GB of memory:
# about a tenth less compile time (cmake/VorlOptions.cmake).
mem_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null)
RARE_GC=OFF
if [ -n "$mem_kb" ] && [ "$mem_kb" -ge $((JOBS * 3 * 1024 * 1024)) ]; then
  RARE_GC=ON
fi

source scripts/build-env.sh

# The benchmark programs are compiled in the plain tree, beside its tests;
# this tree builds only the three that the documentation's tests run.
cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DVORL_SANITIZE=ON \
  -DVORL_BUILD_TESTS=ON \
  -DVORL_BUILD_BENCHMARKS=ON \
  -DVORL_BENCHMARKS_IN_ALL=OFF \
  -DVORL_GCC_RARE_COLLECTION=$RARE_GC
cmake --build "$BUILD_DIR" -j "$JOBS"

# A fault found by a sanitizer stops that test with a non-zero exit.
# The __tls_get_addr hook guesses where a dynamic TLS block starts from the
# 16 bytes before it; on ASan's heap those are a chunk header, and the leak
# check then scans a made-up range and crashes (Mesa's driver uses such TLS).
# The blocks stay reachable through glibc's thread vectors without the hook.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/scripts/ubsan.supp"

# GUI and OpenGL tests need a display: give them a virtual one with Mesa.
# Mesa's software renderer draws in the calling thread: its worker threads,
# still alive when a test process exits, can crash LeakSanitizer's tracer
# while it stops them for the leak check. Without -noreset the server resets
# whenever its last client leaves and refuses the next test's window meanwhile.
# Each test has a time limit of its own (tests/cmake/EveryTestHasATimeLimit.cmake
# fails on one without), so ctest's default limit never applies.
export LP_NUM_THREADS=0

# The cases skipped, printed at the end of the run whatever its result, so
# that a green run cannot hide one. With CI=true a missing prerequisite fails
# its test instead (tests/support/DisplayRequirement.h).
report_skipped() {
  local dir listed any=0
  for dir in "$@"; do
    listed=$(scripts/list-skipped.sh "$dir")
    if [ -n "$listed" ]; then
      any=1
      echo "test.sh: skipped in $dir:"
      echo "$listed"
    fi
  done
  [ "$any" -eq 1 ] || echo "test.sh: no test skipped"
}

on_display() {
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$@"
  else
    "$@"
  fi
}

# ThreadSanitizer: a second, small build of only the tests that start
# threads (each test folder lists those sources as THREADED; a test that
# starts a thread outside that list fails in the ASan run) and what they
# link. It compiles at the lowest priority while the ASan tests run: those
# spend much of their time waiting on windows, frames and peers, and the
# build takes only the cores they leave idle. VORL_SKIP_TSAN=1 leaves the
# whole stage out.
TSAN_DIR=${VORL_TSAN_BUILD_DIR:-build/tsan}
tsan_pid=
# The plain build: the program and its tests again, without sanitizers, the
# libraries at -O1 with assert() kept (no NDEBUG) and no debug info, which
# keeps its compile short; test code at -O0, as in the sanitizer builds, and
# no fuzz drivers (their corpus replays are for the sanitizers).
# AddressSanitizer's quarantine keeps freed memory from being reused at
# once, so a stale pointer or an address taken for an identity can pass
# there and fail only here; and a write past a buffer by a library that is
# not instrumented lands in a red zone there and in a neighbour here. It
# compiles at the lowest priority too, after the ThreadSanitizer build (the
# TSan tests need theirs first), beside the ASan and TSan tests; its tests
# run last. VORL_SKIP_PLAIN=1 leaves the whole stage out.
PLAIN_DIR=${VORL_PLAIN_BUILD_DIR:-build/plain}
plain_pid=
stop_background_builds() {
  local pid
  for pid in "$tsan_pid" "$plain_pid"; do
    if [ -n "$pid" ]; then
      kill -- "-$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  tsan_pid=
  plain_pid=
}
trap stop_background_builds EXIT
if [ "${VORL_SKIP_TSAN:-0}" != 1 ]; then
  mkdir -p "$TSAN_DIR"
  tsan_log="$TSAN_DIR/test-sh-build.log"
  # A process group of its own (job control, not a new session: a session
  # would be a scheduling group of its own, and the build would take half
  # the cores from the tests), so that a failed ASan run stops every compiler.
  set -m
  nice -n 19 bash -c '
    cmake -S . -B "$1" -G Ninja \
      -DCMAKE_BUILD_TYPE=Debug \
      -DVORL_SANITIZE=thread \
      -DVORL_BUILD_TESTS=ON \
      -DVORL_BUILD_BENCHMARKS=OFF \
      -DVORL_GCC_RARE_COLLECTION="$3" \
      -DVORL_CHECK_SOURCE_RULES=OFF &&
    cmake --build "$1" -j "$2" --target vorl_threaded_tests' tsan-build "$TSAN_DIR" "$JOBS" "$RARE_GC" \
    </dev/null >"$tsan_log" 2>&1 &
  tsan_pid=$!
  set +m
fi
if [ "${VORL_SKIP_PLAIN:-0}" != 1 ]; then
  mkdir -p "$PLAIN_DIR"
  plain_log="$PLAIN_DIR/test-sh-build.log"
  set -m
  nice -n 19 bash -c '
    while [ -n "$3" ] && kill -0 "$3" 2>/dev/null; do sleep 2; done
    cmake -S . -B "$1" -G Ninja \
      -DCMAKE_BUILD_TYPE=Debug \
      "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g0" \
      "-DCMAKE_C_FLAGS_DEBUG=-O1 -g0" \
      -DVORL_SANITIZE=OFF \
      -DVORL_BUILD_TESTS=ON \
      -DVORL_UNOPTIMISED_TEST_CODE=ON \
      -DVORL_BUILD_FUZZ=OFF \
      -DVORL_BUILD_BENCHMARKS=ON \
      -DVORL_BENCHMARKS_IN_ALL=OFF \
      -DVORL_GCC_RARE_COLLECTION="$4" \
      -DVORL_CHECK_SOURCE_RULES=OFF &&
    cmake --build "$1" -j "$2"' plain-build "$PLAIN_DIR" "$JOBS" "$tsan_pid" "$RARE_GC" \
    </dev/null >"$plain_log" 2>&1 &
  plain_pid=$!
  set +m
fi

# The stages that ran, for the list of skipped cases.
ran=("$BUILD_DIR")
stage_failed() {
  stop_background_builds
  report_skipped "${ran[@]}"
  exit "$1"
}
# Waits for a background build; a failed one shows its log and ends the run.
await_build() {
  local pid=$1 log=$2 what=$3 build_rc=0
  wait "$pid" || build_rc=$?
  if [ "$build_rc" -ne 0 ]; then
    tail -n 200 "$log"
    echo "test.sh: the $what build failed (log: $log)" >&2
    stage_failed "$build_rc"
  fi
  tail -n 3 "$log"
}
# Runs a stage's tests: BUILD_DIR [ctest arguments...]; a failure ends the run.
# STAGE_JOBS tests run at once (default: one per core).
run_stage() {
  local rc=0
  on_display scripts/ctest-rerun-infra.sh "$1" --output-on-failure -j "${STAGE_JOBS:-$JOBS}" "${@:2}" || rc=$?
  [ "$rc" -eq 0 ] || stage_failed "$rc"
}

run_stage "$BUILD_DIR" "$@"

# The ThreadSanitizer tests: the task nodes' threads are std::threads whose
# results are handed over by a join; scripts/tsan.supp leaves out what Qt 5's
# own, uninstrumented code does.
if [ -n "$tsan_pid" ]; then
  await_build "$tsan_pid" "$tsan_log" ThreadSanitizer
  tsan_pid=
  ran+=("$TSAN_DIR")
  # Any report fails its test. VTK's own threads (its TBB backend is not
  # instrumented, so its synchronisation is invisible) are turned off: the
  # threads checked are ours.
  TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp" \
    VTK_SMP_BACKEND_IN_USE=Sequential \
    run_stage "$TSAN_DIR" -L '^threaded$' "$@"
fi

# The plain tests: the same tests as the ASan run, with VTK's own threads
# as users run them, but for the checks of the source tree itself (labels
# docs and walls), whose result no build changes.
if [ -n "$plain_pid" ]; then
  await_build "$plain_pid" "$plain_log" plain
  plain_pid=
  ran+=("$PLAIN_DIR")
  # Nothing builds beside these any more, and they spend about 40 % of
  # their time waiting on windows, peers and timers (16 processor-minutes in
  # 7 minutes at four at once): half as many again as there are cores keeps
  # the cores busy.
  # The benchmark programs compile meanwhile, at the lowest priority, in the
  # time the waiting tests leave (about a fifth of it on two cores): they
  # are built to be run in Release (scripts/bench.sh); here only their
  # compile and link are checked.
  bench_log="$PLAIN_DIR/test-sh-bench-build.log"
  set -m
  nice -n 19 cmake --build "$PLAIN_DIR" -j "$JOBS" --target vorl_benchmarks </dev/null >"$bench_log" 2>&1 &
  plain_pid=$!
  set +m
  STAGE_JOBS=$(((JOBS * 3 + 1) / 2)) run_stage "$PLAIN_DIR" -LE '^(docs|walls)$' "$@"
  await_build "$plain_pid" "$bench_log" benchmark
  plain_pid=
fi
report_skipped "${ran[@]}"
