#!/usr/bin/env bash
# One command to set up, build and start the console (./build.sh run), or to set up,
# build and run every test (./build.sh test). Installs the Debian packages it needs.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(qt6-base-dev qt6-charts-dev qt6-serialport-dev libjpeg62-turbo-dev
          libgtest-dev libgmock-dev cmake ninja-build g++ clang libclang-rt-14-dev
          libdvbpsi-dev libgl-dev libqt6opengl6-dev)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

jobs() { nproc 2>/dev/null || echo 2; }

case "${1:-}" in
  run)
    install_packages
    cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZMT_TESTS=OFF
    cmake --build build/run -j "$(jobs)"
    shift
    exec ./build/run/zmt "$@"
    ;;
  build)
    install_packages
    cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZMT_TESTS=OFF
    cmake --build build/run -j "$(jobs)"
    ;;
  test)
    install_packages
    cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZMT_SANITIZE=ON -DZMT_TESTS=ON
    cmake --build build/test -j "$(jobs)"
    shift
    cd build/test
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(( $(jobs) * 2 ))" "$@"
    ;;
  *)
    echo "usage: $0 run|test|build" >&2
    exit 2
    ;;
esac
