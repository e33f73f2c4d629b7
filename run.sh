#!/usr/bin/env bash
# Builds the optimised program and starts it.
#   ./run.sh [FILE] [OPTIONS...]   opens FILE, or a small sample volume when none is given
# Without a display the program starts on a virtual one (xvfb-run); set
# QUORVANE_QUIT_AFTER_SHOW_MS=<ms> to have it close its main window after that time,
# or QUORVANE_QUIT_AFTER_LOAD=1 once the file is loaded (exit status 1: nothing loaded).
# VORL_RUN_BUILT=<build folder> starts the program of a tree built already (such as
# test.sh's build/test) as it is: nothing is installed, configured or built.
set -euo pipefail
# File arguments are the caller's: relative ones are read from where run.sh was started.
caller_dir=$PWD
cd "$(dirname "$0")"

absolute() { case "$1" in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
if [ -n "${VORL_RUN_BUILT:-}" ]; then
  # Relative to where run.sh was started, as the file arguments are.
  BUILD_DIR=$(cd "$caller_dir" && cd "$VORL_RUN_BUILT" && pwd) || {
    echo "run.sh: VORL_RUN_BUILT=$VORL_RUN_BUILT is not a folder" >&2
    exit 2
  }
  if [ ! -x "$BUILD_DIR/bin/Quorvane" ]; then
    echo "run.sh: $BUILD_DIR/bin/Quorvane has not been built" >&2
    exit 2
  fi
else
  ./scripts/install-deps.sh

  BUILD_DIR=${VORL_RUN_BUILD_DIR:-build/release}
  JOBS=${VORL_JOBS:-$(nproc)}
  source scripts/build-env.sh

  cmake -S . -B "$BUILD_DIR" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DVORL_SANITIZE=OFF \
    -DVORL_BUILD_TESTS=OFF \
    -DVORL_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$BUILD_DIR" -j "$JOBS" --target Quorvane
fi

args=("$@")
if [ ${#args[@]} -eq 0 ]; then
  # A 64^3 unsigned 8-bit sphere as MetaImage header plus raw data.
  sample_dir="$BUILD_DIR/sample"
  mkdir -p "$sample_dir"
  if [ ! -f "$sample_dir/sphere.mhd" ] || [ ! -f "$sample_dir/sphere.raw" ]; then
    python3 - "$sample_dir" <<'PY'
import os, sys
out = sys.argv[1]
n = 64
c = (n - 1) / 2.0
voxels = bytearray(n * n * n)
i = 0
for z in range(n):
    for y in range(n):
        for x in range(n):
            d2 = (x - c) ** 2 + (y - c) ** 2 + (z - c) ** 2
            voxels[i] = 200 if d2 <= 24.0 ** 2 else 20
            i += 1
with open(os.path.join(out, "sphere.raw"), "wb") as f:
    f.write(voxels)
with open(os.path.join(out, "sphere.mhd"), "w") as f:
    f.write("ObjectType = Image\nNDims = 3\nDimSize = %d %d %d\n" % (n, n, n))
    f.write("ElementSpacing = 1 1 1\nOffset = 0 0 0\nElementType = MET_UCHAR\n")
    f.write("ElementByteOrderMSB = False\nElementDataFile = sphere.raw\n")
PY
  fi
  args=("$(absolute "$sample_dir")/sphere.mhd")
  echo "run.sh: no file given, opening the sample volume $sample_dir/sphere.mhd"
fi

program="$(absolute "$BUILD_DIR")/bin/Quorvane"
cd "$caller_dir"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (DISPLAY is not set); starting Quorvane on a virtual display with xvfb-run."
  echo "run.sh: its window cannot be seen there, only its messages below; press Ctrl+C to end it" \
       "(QUORVANE_QUIT_AFTER_SHOW_MS=<ms> closes it by itself)."
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$program" "${args[@]}"
fi
exec "$program" "${args[@]}"
