#!/bin/sh
# Status pass benchmark (not a test): one pass of the status thread over 200 answering
# fake devices, half of them multiplexers whose visits start a ping as the program does,
# beside its two floors (the pauses alone, and the same exchanges from a plain loop), in
# interleaved rounds. Builds the program (CMake target bench_status_pass) in a release
# build of its own, then runs it.
#
#   bench/status_pass.sh             BUILD_DIR=build/bench (default), BUILD_TYPE=Release (default),
#                                    STATUS_ROUNDS=3 (default)
exec "$(dirname "$0")/build_and_run.sh" bench_status_pass
