#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quorvane need.
# Idempotent: when every package is already present it does nothing.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git lld
  # the clang build and libFuzzer (scripts/clang-build.sh)
  clang libclang-rt-14-dev
  # tests, benchmarks, virtual display
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth jwm x11-utils python3-numpy python3-scipy python3-skimage
  # the independent picture reader of the mask export tests
  python3-pil
  # the independent PDF reader of the table export tests
  poppler-utils
  # the reference cipher of the settings tests
  openssl
  # a locale with a decimal comma for the locale tests (generated below)
  locales
  # the independent mesh reader of the mesh import tests
  python3-meshio
  # the independent reader of the saved project files in the tests
  python3-lxml
  # DICOM reading peers of the benchmarks
  dcm2niix python3-pydicom
  # the independent JPEG, JPEG-LS and JPEG 2000 decoders and encoder of the compressed open tests
  python3-gdcm libopenjp2-tools
  # the same VTK filters from Python: peer of the mesh measure tests and benchmark
  python3-vtk9
  mesa-utils libgl1-mesa-dri libgl-dev libglu1-mesa-dev
  # Qt 5 with OpenGL, SVG, tools and image-format plugins
  qtbase5-dev qtbase5-dev-tools libqt5opengl5-dev libqt5svg5-dev
  qttools5-dev qttools5-dev-tools qt5-image-formats-plugins libqt5x11extras5-dev
  # Qt's own translation catalogues, compiled into the program
  qttranslations5-l10n
  # VTK 9 with its Qt part
  libvtk9-dev libvtk9-qt-dev vtk9
  # DICOM with command-line tools
  libdcmtk-dev dcmtk
  # the independent object validator (dciodvfy) of the anonymisation and
  # DICOM export tests
  dicom3tools
  # the TLS relays in front of the query archive of the PACS network tests
  stunnel4
  # the rest of the dependency list
  libxerces-c-dev libopenjp2-7-dev zlib1g-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  libopencv-dev
  libocct-foundation-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev libocct-data-exchange-dev
  libcgal-dev libgmp-dev libmpfr-dev
  libopenmesh-dev libeigen3-dev
  libboost-regex-dev libboost-system-dev libboost-filesystem-dev libboost-date-time-dev
  libnewmat10-dev libtiff-dev libjpeg-dev libssl-dev
  libpng-dev libexpat1-dev
)

# One dpkg-query for the whole list: a call per package costs seconds on every
# ./run.sh and ./test.sh. Packages dpkg has never heard of are simply not listed.
declare -A installed=()
while read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)

missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  echo "install-deps: installing ${#missing[@]} packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  echo "install-deps: done"
fi

# The tests that read and write numbers under a decimal comma need a German
# locale; Debian's locales package generates only those /etc/locale.gen names.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: the de_DE.UTF-8 locale is missing and generating it needs root" >&2
    exit 1
  fi
  echo "install-deps: generating the de_DE.UTF-8 locale"
  if grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'de_DE.UTF-8 UTF-8' >>/etc/locale.gen
  fi
  locale-gen >/dev/null
fi
