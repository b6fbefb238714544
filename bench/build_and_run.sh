#!/bin/sh
# Builds one benchmark program (a CMake target) in a release build of its own, beside the
# tests' build, and runs it under the offscreen platform.
#
#   bench/build_and_run.sh <target>   BUILD_DIR=build/bench (default), BUILD_TYPE=Release (default)
#                                     BENCH_BUILD_ONLY=1 builds without running
set -e
target=$1
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build/bench}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" -DZMT_SANITIZE=OFF -DZMT_TESTS=ON >/dev/null
cmake --build "$dir" --target "$target" -j "${JOBS:-4}" >/dev/null
[ -n "${BENCH_BUILD_ONLY:-}" ] && exit 0
QT_QPA_PLATFORM=offscreen "$dir/$target"
