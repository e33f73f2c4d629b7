#!/usr/bin/env bash
# The pictures of docs/user-guide.md and README.md, taken from the real
# window by the road tests (tests/road) under a virtual display.
#
#   scripts/guide-pictures.sh           builds and runs the road tests with QV_SCREENSHOT_DIR,
#                                       then copies the chosen shots into docs/pictures
#   scripts/guide-pictures.sh --check   only checks the pages against the list below: every
#                                       picture they show is in docs/pictures and on the list,
#                                       and every picture on the list is shown
#
# A picture is kept only when the test that took it passed: each step checks
# pixels of the window that only that step can change, so a step that did
# not happen fails its test and no picture of it reaches the guide. Nothing
# in docs/pictures changes when any road test fails or a listed shot is
# missing.
set -euo pipefail
cd "$(dirname "$0")/.."

# <shot the road test writes> <picture in docs/pictures>
PICTURES="
road-1-opened.png                  open.png
road-2-bone-window.png             window-level.png
road-3-threshold.png               threshold.png
road-g1-grown.png                  region-growing.png
road-g2-corrected.png              drawing.png
road-n5-drawing-tool.png           draw-panel.png
road-g3-dilated.png                morphology.png
road-n6-tool-34.png                components.png
road-g4-mesh.png                   mesh.png
road-6-length.png                  length.png
road-7-text.png                    text.png
road-n7-statistics.png             statistics.png
road-8-reopened.png                reopened.png
road-n9-snapshot.png               snapshot.png
road-d1-series.png                 dicom-series.png
road-c1-growth-cancelled.png       cancel.png
"
PAGES=(README.md docs/*.md)
OUT=docs/pictures

pictures() { awk 'NF == 2 { print $2 }' <<<"$PICTURES"; }

check() {
  local status=0 shown listed
  # Pictures the pages show, as paths from the repository's top.
  shown=$(for page in "${PAGES[@]}"; do
    grep -o '!\[[^]]*\]([^)]*)' "$page" | sed 's/.*(\(.*\))/\1/' |
      while read -r link; do
        (cd "$(dirname "$page")" && realpath -m --relative-to="$OLDPWD" "$link")
      done
  done | sort -u)
  listed=$(pictures | sed "s|^|$OUT/|" | sort -u)
  for p in $shown; do
    [ -f "$p" ] || { echo "guide-pictures: $p is shown but missing" >&2; status=1; }
    grep -qx "$p" <<<"$listed" || { echo "guide-pictures: $p is shown but no road test makes it" >&2; status=1; }
  done
  for p in $listed; do
    grep -qx "$p" <<<"$shown" || { echo "guide-pictures: $p is made but no page shows it" >&2; status=1; }
  done
  for p in "$OUT"/*; do
    [ -e "$p" ] || continue
    grep -qx "$p" <<<"$listed" || { echo "guide-pictures: $p is not on the list" >&2; status=1; }
  done
  return $status
}

case "${1:-}" in
  --check) check; exit ;;
  "") ;;
  *) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
esac

BUILD_DIR=${VORL_TEST_BUILD_DIR:-build/test}
source scripts/build-env.sh
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORL_SANITIZE=ON -DVORL_BUILD_TESTS=ON \
    -DVORL_BUILD_BENCHMARKS=ON
fi
cmake --build "$BUILD_DIR" -j "${VORL_JOBS:-$(nproc)}" --target test_road test_road_newuser

# The sanitizer settings test.sh runs every test with.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/scripts/ubsan.supp"
export LP_NUM_THREADS=0 CI=${CI:-true}

shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
run=(ctest --test-dir "$BUILD_DIR" -R '^test_road(_newuser)?:' --output-on-failure)
if [ -z "${DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "${run[@]}")
fi
QV_SCREENSHOT_DIR=$shots "${run[@]}"

while read -r shot picture; do
  [ -n "$shot" ] || continue
  [ -f "$shots/$shot" ] || { echo "guide-pictures: the road tests passed but left no $shot" >&2; exit 1; }
done <<<"$PICTURES"

# Half size, 256 colours: the guide stays a few hundred kB a picture at most.
mkdir -p "$OUT"
rm -f "$OUT"/*.png
/usr/bin/python3 - "$shots" "$OUT" <<PY
import sys
from PIL import Image
shots, out = sys.argv[1], sys.argv[2]
for line in """$PICTURES""".split("\n"):
    if not line.split():
        continue
    shot, picture = line.split()
    image = Image.open(f"{shots}/{shot}").convert("RGB")
    image = image.resize((image.width * 3 // 4, image.height * 3 // 4), Image.LANCZOS)
    image.quantize(256, method=Image.MEDIANCUT).save(f"{out}/{picture}", optimize=True)
PY
du -ch "$OUT"/*.png | tail -1 | sed 's/\ttotal/ in docs\/pictures/'
check
