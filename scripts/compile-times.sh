#!/usr/bin/env bash
# Compiler and linker launcher that appends each step's processor time to
# $VORL_TIMELOG as "user-s system-s wall-s max-rss-kB output". The wall
# times in .ninja_log swell with whatever else the machine runs; these do
# much less, so two builds on a shared machine can be compared.
#   log=$PWD/build/cold-times.log
#   cmake -S . -B build/cold -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORL_SANITIZE=ON \
#     -DVORL_BUILD_TESTS=ON -DVORL_BUILD_BENCHMARKS=ON \
#     -DVORL_CCACHE=$PWD/scripts/compile-times.sh -DCMAKE_CXX_LINKER_LAUNCHER=$PWD/scripts/compile-times.sh
#   VORL_TIMELOG=$log cmake --build build/cold -j 3
#   /usr/bin/python3 scripts/compile_times.py $log
# (In place of the compiler cache: every step is compiled, as on a cold CI machine.)
set -u
out=""
prev=""
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
if [ -z "${VORL_TIMELOG:-}" ]; then
  exec "$@"
fi
exec /usr/bin/time -a -o "$VORL_TIMELOG" -f "%U %S %e %M $out" "$@"
