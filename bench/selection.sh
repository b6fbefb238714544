#!/bin/sh
# Selection benchmark (not a test): the time from a click on a device in the tree to its
# page shown, the first time and later, for the heaviest pages. Builds the program (CMake
# target bench_selection) in a release build of its own, then runs it.
#
#   bench/selection.sh               BUILD_DIR=build/bench-tests (default), BUILD_TYPE=Release (default)
exec "$(dirname "$0")/build_and_run.sh" bench_selection
