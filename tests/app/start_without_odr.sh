#!/bin/sh
# Starts the program on a small sphere volume with AddressSanitizer's
# strictest check for globals defined twice (detect_odr_violation=2): a module
# library built into two shared objects shows up here. Fails on any sanitizer
# report or a non-zero exit; exits 77 (skipped) without a display, except on
# CI (CI=true), where a missing display is a broken set-up.
#   start_without_odr.sh <program> <work folder>
set -u
program=$1
work=$2

if [ -z "${DISPLAY:-}" ]; then
  if [ "${CI:-}" = "true" ]; then
    echo "no X display (CI=true: a display is required)"
    exit 1
  fi
  echo "no X display"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work/home"
python3 - "$work" <<'PY' || exit 1
import os, sys
n = 32
c = (n - 1) / 2.0
voxels = bytearray(200 if (x - c) ** 2 + (y - c) ** 2 + (z - c) ** 2 <= 12.0 ** 2 else 20
                   for z in range(n) for y in range(n) for x in range(n))
with open(os.path.join(sys.argv[1], "sphere.raw"), "wb") as f:
    f.write(voxels)
with open(os.path.join(sys.argv[1], "sphere.mhd"), "w") as f:
    f.write("ObjectType = Image\nNDims = 3\nDimSize = %d %d %d\n" % (n, n, n))
    f.write("ElementSpacing = 1 1 1\nOffset = 0 0 0\nElementType = MET_UCHAR\n")
    f.write("ElementByteOrderMSB = False\nElementDataFile = sphere.raw\n")
PY

# The program's settings and logs stay in the work folder. The X keyboard
# library reads whole buffers in strndup, which strict string checks take for
# an overflow (as for test_widgets_wm).
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
XDG_CACHE_HOME="$work/home/.cache" QUORVANE_QUIT_AFTER_SHOW_MS=2000 \
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0:detect_odr_violation=2" \
  "$program" "$work/sphere.mhd" >"$work/output.txt" 2>&1
status=$?
cat "$work/output.txt"
if grep -q "odr-violation\|ERROR: AddressSanitizer\|runtime error:" "$work/output.txt"; then
  echo "start_without_odr: sanitizer report above"
  exit 1
fi
if [ $status -ne 0 ]; then
  echo "start_without_odr: the program exited with $status"
  exit 1
fi
exit 0
