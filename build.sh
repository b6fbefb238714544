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
    # The console keeps its tree and user files in the folder it starts in: its own.
    cd build/run && exec ./zmt "$@"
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
    # The decoders of device replies and files under libFuzzer, which needs clang: a build
    # of their own, each target run a fixed number of inputs from its seeds.
    cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DZMT_FUZZ=ON -DZMT_TESTS=OFF
    cmake --build build/fuzz -j "$(jobs)" --target fuzzers
    shift
    status=0
    (cd build/test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(( $(jobs) * 2 ))" "$@") || status=$?
    (cd build/fuzz && ctest --output-on-failure -j "$(jobs)") || status=$?
    exit "$status"
    ;;
  *)
    echo "usage: $0 run|test|build" >&2
    exit 2
    ;;
esac
