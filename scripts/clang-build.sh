#!/usr/bin/env bash
# Configures and builds every target with Debian's clang, as test.sh does
# with GCC (AddressSanitizer and UndefinedBehaviorSanitizer, tests, fuzz
# targets and benchmarks), in build/clang.
#   scripts/clang-build.sh [ninja targets...]
#   scripts/clang-build.sh --fuzz [ninja targets...]
# With --fuzz the fuzz targets link libFuzzer (in build/fuzz), for campaigns:
#   build/fuzz/bin/fuzz_dicom_stream -max_total_time=600 -jobs=4 \
#     build/fuzz/fuzz/corpus/fuzz_dicom_stream fuzz/corpus/dicom_stream
# Tests of either build run with ctest as in test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz=0
if [ "${1:-}" = "--fuzz" ]; then
  fuzz=1
  shift
fi

JOBS=${VORL_JOBS:-$(nproc)}
source scripts/build-env.sh

options=(-DCMAKE_BUILD_TYPE=Debug -DVORL_SANITIZE=ON -DVORL_BUILD_TESTS=ON)
if [ $fuzz -eq 1 ]; then
  BUILD_DIR=${VORL_CLANG_BUILD_DIR:-build/fuzz}
  options+=(-DVORL_LIBFUZZER=ON -DVORL_BUILD_BENCHMARKS=OFF)
  targets=("$@")
  if [ ${#targets[@]} -eq 0 ]; then
    # Every fuzz target (the tests are not needed for a campaign).
    mapfile -t targets < <(sed -n 's/^ *vorl_add_fuzz_target(\([a-z0-9_]*\) .*/\1/p' fuzz/CMakeLists.txt)
  fi
else
  BUILD_DIR=${VORL_CLANG_BUILD_DIR:-build/clang}
  options+=(-DVORL_BUILD_BENCHMARKS=ON)
  targets=("$@")
fi

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${options[@]}"
if [ ${#targets[@]} -eq 0 ]; then
  cmake --build "$BUILD_DIR" -j "$JOBS"
else
  cmake --build "$BUILD_DIR" -j "$JOBS" --target "${targets[@]}"
fi
