#!/bin/sh
# Selection benchmark (not a test): the time from a click on a device in the tree to its
# page shown, the first time and later, for the heaviest pages. Builds the program (CMake
# target bench_selection) in a release build of its own, then runs it.
#
#   bench/selection.sh               BUILD_DIR=build/bench-tests (default), BUILD_TYPE=Release (default)
set -e
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build/bench-tests}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" -DZMT_SANITIZE=OFF -DZMT_TESTS=ON >/dev/null
cmake --build "$dir" --target bench_selection -j "${JOBS:-4}" >/dev/null
QT_QPA_PLATFORM=offscreen "$dir/bench_selection"
