#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them. Arguments go to every
# benchmark program (for example --benchmark_filter=MinMax).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
source scripts/build-env.sh
BUILD_DIR=${VORL_BENCH_BUILD_DIR:-build/release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORL_BUILD_TESTS=OFF -DVORL_BUILD_BENCHMARKS=ON
cmake --build "$BUILD_DIR" -j "$(nproc)"
for b in "$BUILD_DIR"/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
