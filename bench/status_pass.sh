#!/bin/sh
# Builds the libraries without sanitizers (build/bench-status), then builds and runs the
# status pass benchmark: one pass over 200 answering fake devices against its floor.
set -e
cd "$(dirname "$0")/.."
dir=build/bench-status
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZMT_SANITIZE=OFF -DZMT_TESTS=ON >/dev/null
cmake --build "$dir" --target app_lib devsim -j4 >/dev/null
qt="Qt6Widgets Qt6Charts Qt6SerialPort"
# shellcheck disable=SC2046
g++ -std=c++20 -O2 -fPIC -I. -Iapp -ICommon -Ilib -Itests $(pkg-config --cflags $qt) \
    bench/status_pass.cpp -o "$dir/status_pass" \
    -Wl,--start-group "$dir/libdevsim.a" "$dir/libapp_lib.a" "$dir/libcommon.a" "$dir/libz_ctrls.a" \
    "$dir/libplatform_gui.a" "$dir/libz.a" "$dir/libplatform_core.a" -Wl,--end-group \
    $(pkg-config --libs $qt) -ljpeg -ldl -lpthread
QT_QPA_PLATFORM=offscreen "$dir/status_pass"
