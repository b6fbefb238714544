#!/usr/bin/env bash
# Start-up benchmark (not a test): starts the console under the offscreen platform,
# signed in automatically, on an empty tree and on trees of 1,000 and 10,000 devices, and
# lets it quit as soon as its main window has been shown (--quit-after-show, which closes
# the window the usual way and writes the tree back). Beside it the same is done with a
# bare Qt main window, and with that window linked to every library the console loads
# (the fair floor: what any program of ours pays before it does anything). Reports the
# median wall time of a whole run (start, first showing, close), the peak resident memory
# (/usr/bin/time -v), and each console row as a multiple of the fair floor.
#
#   bench/startup.sh [runs]          (default 7 runs each)
#   BUILD_DIR=build/bench            where the release build goes (default)
#   BUILD_TYPE=Release               or RelWithDebInfo, to profile
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-7}
BUILD_DIR=${BUILD_DIR:-build/bench}
BUILD_TYPE=${BUILD_TYPE:-Release}

quiet() {  # runs a build step, showing its output only when it fails
    local log
    log=$(mktemp)
    "$@" > "$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; exit 1; }
    rm -f "$log"
}
quiet cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DZMT_TESTS=OFF
quiet cmake --build "$BUILD_DIR" --target zmt bench_bare_window bench_floor_window -j "${JOBS:-4}"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# The console writes its tree into its own folder at close: run a copy from the work folder.
cp "$BUILD_DIR/zmt" "$BUILD_DIR/bench_bare_window" "$BUILD_DIR/bench_floor_window" "$WORK/"

python3 - "$WORK" <<'PY'
import struct, sys
work = sys.argv[1]
# User file: the built-in user, signed in automatically.
def slot(s):
    b = s.encode()
    return b + b'\0' * (20 - len(b)) + bytes([len(b)])
users = slot('admin') + slot('') * 49 + slot('tqbux') + slot('') * 49 + bytes([1] + [0] * 49) + bytes([1, 1, 0])
open(f'{work}/Info1.bin', 'wb').write(users)
# Trees: frequency points of 100 devices each (multiplexers, which start offline).
def rec(t, name, ip, port, children):
    return struct.pack('<B256s19sii', t, name.encode(), ip.encode(), port, children)
for devices in (0, 1000, 10000):
    body = b''
    for f in range(devices // 100):
        body += rec(100, f'Freq {f}', '', 0, 100)
        for d in range(100):
            body += rec(2, f'Device {f}-{d}', f'10.{f}.{d // 250}.{d % 250 + 1}', 2007, 0)
    tree = b'BBAF5C7F_F958_4B02_94A9_EE20D568F505\0' + struct.pack('<i', 1) + body + b'\0' * 284
    open(f'{work}/InfoTree.{devices}', 'wb').write(tree)
PY

FLOOR_MS=""
measure() {  # name, tree (or -), command...
    local name=$1 tree=$2; shift 2
    local times=() mems=() start
    for _ in $(seq "$RUNS"); do
        rm -f "$WORK/InfoTree.bin"
        [ "$tree" != - ] && cp "$WORK/InfoTree.$tree" "$WORK/InfoTree.bin"
        start=$(date +%s%N)
        (cd "$WORK" && env QT_QPA_PLATFORM=offscreen HOME="$WORK" XDG_CONFIG_HOME="$WORK/config" \
            XDG_RUNTIME_DIR="$WORK" /usr/bin/time -v -o "$WORK/time.txt" "$@" > /dev/null 2>&1)
        times+=("$(( ($(date +%s%N) - start) / 1000000 ))")
        mems+=("$(awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$WORK/time.txt")")
        # The tree went through the window unchanged.
        if [ "$tree" != - ] && ! cmp -s "$WORK/InfoTree.$tree" "$WORK/InfoTree.bin"; then
            echo "warning: the tree written at close differs from the one read ($name)" >&2
        fi
    done
    local t m ratio=""
    t=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
    m=$(printf '%s\n' "${mems[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[NR] }')
    if [ -n "$FLOOR_MS" ]; then
        ratio=$(awk -v t="$t" -v f="$FLOOR_MS" 'BEGIN { printf "%.1f x floor", t / f }')
    fi
    printf '%-32s median %5s ms   peak %6s MB   %s\n' "$name" "$t" "$m" "$ratio"
    LAST_MS=$t
}

echo "start, first showing and close; median of $RUNS runs"
measure "bare Qt window" - ./bench_bare_window
measure "fair floor (the console's libs)" - ./bench_floor_window
FLOOR_MS=$LAST_MS
measure "console, empty tree" 0 ./zmt --quit-after-show
measure "console, 1000 devices" 1000 ./zmt --quit-after-show
measure "console, 10000 devices" 10000 ./zmt --quit-after-show
echo "goals: 1000 devices within 100 ms and 45 MB, 10000 within 200 ms and 60 MB, at most 2 x floor"
