#!/bin/sh
# Status pass benchmark (not a test): one pass of the status thread over 200 answering
# fake devices against its floor. Builds the program (CMake target bench_status_pass)
# in a release build of its own, then runs it.
#
#   bench/status_pass.sh             BUILD_DIR=build/bench-tests (default), BUILD_TYPE=Release (default)
set -e
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build/bench-tests}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" -DZMT_SANITIZE=OFF -DZMT_TESTS=ON >/dev/null
cmake --build "$dir" --target bench_status_pass -j "${JOBS:-4}" >/dev/null
QT_QPA_PLATFORM=offscreen "$dir/bench_status_pass"
