#!/usr/bin/env bash
# Installs what is missing, builds every target with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

BUILD_DIR=${VORL_TEST_BUILD_DIR:-build/test}
JOBS=${VORL_JOBS:-$(nproc)}

source scripts/build-env.sh

cmake -S . -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug \
  -DVORL_SANITIZE=ON \
  -DVORL_BUILD_TESTS=ON \
  -DVORL_BUILD_BENCHMARKS=ON
cmake --build "$BUILD_DIR" -j "$JOBS"

# A fault found by a sanitizer stops that test with a non-zero exit.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/scripts/ubsan.supp"

# GUI and OpenGL tests need a display: give them a virtual one with Mesa.
ctest_cmd=(ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 600 "$@")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1920x1080x24" "${ctest_cmd[@]}"
else
  "${ctest_cmd[@]}"
fi
