#!/usr/bin/env bash
# Start-up benchmark (not a test): starts the console with a tree of 1,000 devices under
# the offscreen platform, signed in automatically, and lets it quit as soon as its main
# window has been shown (--quit-after-show, which closes the window the usual way). The
# same is done with a bare Qt main window. Reports the median wall time of a whole run
# (start, first showing, close) and the peak resident memory (/usr/bin/time -v).
#
#   bench/startup.sh [runs]          (default 5 runs each)
#   BUILD_DIR=build/bench            where the release build goes (default)
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-5}
BUILD_DIR=${BUILD_DIR:-build/bench}

quiet() {  # runs a build step, showing its output only when it fails
    local log
    log=$(mktemp)
    "$@" > "$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; exit 1; }
    rm -f "$log"
}
quiet cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZMT_TESTS=OFF
quiet cmake --build "$BUILD_DIR" --target zmt -j 4
quiet cmake -S bench/bare -B "$BUILD_DIR/bare" -G Ninja -DCMAKE_BUILD_TYPE=Release
quiet cmake --build "$BUILD_DIR/bare"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# The console writes its tree into its own folder at close: run a copy from the work folder.
cp "$BUILD_DIR/zmt" "$WORK/zmt"
cp "$BUILD_DIR/bare/bare_window" "$WORK/bare_window"

python3 - "$WORK" <<'PY'
import struct, sys
work = sys.argv[1]
# User file: the built-in user, signed in automatically.
def slot(s):
    b = s.encode()
    return b + b'\0' * (20 - len(b)) + bytes([len(b)])
users = slot('admin') + slot('') * 49 + slot('tqbux') + slot('') * 49 + bytes([1] + [0] * 49) + bytes([1, 1, 0])
open(f'{work}/Info1.bin', 'wb').write(users)
# Tree: 10 frequency points of 100 devices each (multiplexers, which start offline).
def rec(t, name, ip, port, children):
    return struct.pack('<B256s19sii', t, name.encode(), ip.encode(), port, children)
body = b''
for f in range(10):
    body += rec(100, f'Freq {f}', '', 0, 100)
    for d in range(100):
        body += rec(2, f'Device {f}-{d}', f'10.{f}.{d // 250}.{d % 250 + 1}', 2007, 0)
tree = b'BBAF5C7F_F958_4B02_94A9_EE20D568F505\0' + struct.pack('<i', 1) + body + b'\0' * 284
open(f'{work}/InfoTree.bin', 'wb').write(tree)
PY
cp "$WORK/InfoTree.bin" "$WORK/InfoTree.start"

measure() {  # name, command...
    local name=$1; shift
    local times=() mems=() start
    for _ in $(seq "$RUNS"); do
        cp "$WORK/InfoTree.start" "$WORK/InfoTree.bin"
        start=$(date +%s%N)
        (cd "$WORK" && env QT_QPA_PLATFORM=offscreen HOME="$WORK" XDG_CONFIG_HOME="$WORK/config" \
            XDG_RUNTIME_DIR="$WORK" /usr/bin/time -v -o "$WORK/time.txt" "$@" > /dev/null 2>&1)
        times+=("$(( ($(date +%s%N) - start) / 1000000 ))")
        mems+=("$(awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$WORK/time.txt")")
    done
    local t m
    t=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
    m=$(printf '%s\n' "${mems[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[NR] }')
    printf '%-28s median %5s ms   peak %6s MB   (%s runs)\n' "$name" "$t" "$m" "$RUNS"
}

measure "bare Qt window" ./bare_window
measure "console, 1000 devices" ./zmt --quit-after-show
# The tree went through the window unchanged.
cmp -s "$WORK/InfoTree.start" "$WORK/InfoTree.bin" || echo "warning: the tree written at close differs from the one read" >&2
