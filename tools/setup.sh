#!/usr/bin/env bash
# Installs what is missing on a Debian 12 machine, builds Varionne, and then
# either starts the program ("run") or runs the whole test suite ("test").
set -euo pipefail

mode=${1:-run}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev qt6-qpa-plugins
  libqt6svg6 libqt6multimedia6 libgl-dev
  nlohmann-json3-dev libssl-dev openssl libmediainfo-dev
  ffmpeg
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
  fonts-liberation2 fonts-roboto
  xvfb xauth python3 python3-cryptography
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

build() { # build <dir> [cmake options...]
  local dir=$1; shift
  cmake -S "$here" -B "$here/$dir" -G Ninja "$@" >/dev/null
  cmake --build "$here/$dir" -j "$jobs"
}

run_tests() { # run_tests <dir>
  (cd "$here/$1" && ctest --output-on-failure -j "$jobs" --timeout 600)
}

install_missing

case "$mode" in
  run)
    build build -DVARIONNE_TESTS=OFF -DVARIONNE_BENCH=OFF
    # start.sh starts the stand-in server when needed, and a virtual X server without a display.
    exec "$here/tools/start.sh" "$here/build/bin"
    ;;
  test)
    build build
    run_tests build
    # The same suite once more under AddressSanitizer and UBSan.
    build build-asan -DVARIONNE_SANITIZE=ON -DVARIONNE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
    run_tests build-asan
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
