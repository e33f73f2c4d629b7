#!/usr/bin/env bash
# Installs what is missing, builds every target with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test; then builds the tests
# that start threads a second time with ThreadSanitizer and runs them again.
# Exits non-zero on any failure or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

BUILD_DIR=${VORL_TEST_BUILD_DIR:-build/test}

# Both sanitizer trees and the compiler cache take about 10 GB. Say so at
# the start rather than as a compiler error deep in the build.
avail_kb=$(df -Pk . 2>/dev/null | awk 'NR == 2 { print $4 }')
if [ -n "$avail_kb" ] && [ "$avail_kb" -lt $((10 * 1024 * 1024)) ]; then
  echo "test.sh: only $((avail_kb / 1024)) MB free on this disk; the build needs about 10 GB" >&2
fi
JOBS=${VORL_JOBS:-$(nproc)}

source scripts/build-env.sh

cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DVORL_SANITIZE=ON \
  -DVORL_BUILD_TESTS=ON \
  -DVORL_BUILD_BENCHMARKS=ON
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
stop_tsan_build() {
  if [ -n "$tsan_pid" ]; then
    kill -- "-$tsan_pid" 2>/dev/null || true
    wait "$tsan_pid" 2>/dev/null || true
    tsan_pid=
  fi
}
trap stop_tsan_build EXIT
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
      -DVORL_BUILD_BENCHMARKS=OFF &&
    cmake --build "$1" -j "$2" --target vorl_threaded_tests' tsan-build "$TSAN_DIR" "$JOBS" \
    </dev/null >"$tsan_log" 2>&1 &
  tsan_pid=$!
  set +m
fi

rc=0
on_display scripts/ctest-rerun-infra.sh "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@" || rc=$?
if [ "$rc" -ne 0 ]; then
  stop_tsan_build
  report_skipped "$BUILD_DIR"
  exit "$rc"
fi

# The ThreadSanitizer tests: the task nodes' threads are std::threads whose
# results are handed over by a join; scripts/tsan.supp leaves out what Qt 5's
# own, uninstrumented code does.
if [ -n "$tsan_pid" ]; then
  build_rc=0
  wait "$tsan_pid" || build_rc=$?
  tsan_pid=
  if [ "$build_rc" -ne 0 ]; then
    cat "$tsan_log"
    echo "test.sh: the ThreadSanitizer build failed" >&2
    report_skipped "$BUILD_DIR"
    exit "$build_rc"
  fi
  tail -n 3 "$tsan_log"
  # Any report fails its test. VTK's own threads (its TBB backend is not
  # instrumented, so its synchronisation is invisible) are turned off: the
  # threads checked are ours.
  export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
  export VTK_SMP_BACKEND_IN_USE=Sequential
  rc=0
  on_display scripts/ctest-rerun-infra.sh "$TSAN_DIR" --output-on-failure -j "$JOBS" -L '^threaded$' "$@" || rc=$?
  report_skipped "$BUILD_DIR" "$TSAN_DIR"
  exit "$rc"
fi
report_skipped "$BUILD_DIR"
