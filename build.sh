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
    # The libraries are shared here: each test program would otherwise carry its own copy,
    # debug information and all, and the build would need five times the disk.
    cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZMT_SANITIZE=ON -DZMT_TESTS=ON -DZMT_SHARED_LIBS=ON
    # Builds the benchmark programs too (target `benchmarks`; built, not run): one that no
    # longer builds fails here.
    cmake --build build/test -j "$(jobs)"
    cmake --build build/test -j "$(jobs)" --target benchmarks
    # The decoders of device replies and files under libFuzzer, which needs clang: a build
    # of their own, each target run a fixed number of inputs from its seeds.
    cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DZMT_FUZZ=ON -DZMT_TESTS=OFF
    cmake --build build/fuzz -j "$(jobs)" --target fuzzers
    shift
    status=0
    # Every case runs once: one that fails under load is telling something about the
    # console or about the test, and is made exact rather than run again.
    (cd build/test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure \
        -j "$(( $(jobs) * 2 ))" "$@") || status=$?
    (cd build/fuzz && ctest --output-on-failure -j "$(jobs)") || status=$?
    exit "$status"
    ;;
  tsan)
    # The threaded suites (status thread, device calls, the window and every page) under
    # ThreadSanitizer, a build of its own. Qt itself is not instrumented: its own calls are
    # left out of the checks, ours are all checked.
    install_packages
    cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZMT_TSAN=ON -DZMT_TESTS=ON -DZMT_SHARED_LIBS=ON
    suites=()
    for d in tests/platform tests/app/status tests/app/mainwindow tests/app/console tests/app/pages/* tests/common/Partial/*; do
      [ -d "$d" ] && ls "$d"/*_test.cpp >/dev/null 2>&1 || continue
      suites+=("t_$(echo "${d#tests/}" | tr / _)")
    done
    cmake --build build/tsan -j "$(jobs)" --target "${suites[@]}"
    status=0
    for s in "${suites[@]}"; do
      echo "== $s"
      (cd build/tsan && QT_QPA_PLATFORM=offscreen \
        TSAN_OPTIONS="halt_on_error=0 exitcode=66 ignore_noninstrumented_modules=1" "./$s" --gtest_brief=1) || status=1
    done
    exit "$status"
    ;;
  *)
    echo "usage: $0 run|test|build|tsan" >&2
    exit 2
    ;;
esac
