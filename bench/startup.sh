#!/usr/bin/env bash
# Start-up benchmark (not a test): what the operator waits for at start. The console is
# started under the offscreen platform, signed in automatically, on an empty tree and on
# trees of 1,000 and 10,000 devices, and quits once its main window's first paint has
# ended (--quit-after-first-paint; the window is not closed, so nothing of a close, such as
# the tree written back, is measured).
#
# Beside each console run the floor runs (bench_floor_window: a window of the console's size
# with a tree of as many rows, a line edit, labels and a status bar, loading exactly the
# libraries and plugins the console loads, quitting the same way), interleaved: console,
# floor, console, floor, ... Each ratio is the median of the ratios of those pairs, each
# memory difference the median of their differences. The bare window (the same window
# without the logo, linking Qt Widgets only) runs in the same rounds, for scale.
#
# Two measures:
#   wall       (default) a whole run, start to exit, and its peak resident memory
#              (/usr/bin/time -v)
#   callgrind  instructions from the start to the end of the first paint (callgrind dumps
#              its counts where the event loop is told to end), and from there to the exit;
#              repeatable on a busy machine, where wall time is not
#
#   bench/startup.sh [wall|callgrind] [rounds]   (default: wall, 9 rounds; callgrind 3)
#   BUILD_DIR=build/bench            where the release build goes (default)
#   BUILD_TYPE=Release               or RelWithDebInfo, to profile
#   TREES="0 1000 10000"             the tree sizes
#   KEEP=dir                         keeps the callgrind outputs in dir
set -euo pipefail
cd "$(dirname "$0")/.."
MODE=${1:-wall}
case "$MODE" in
    wall) ROUNDS=${2:-9} ;;
    callgrind) ROUNDS=${2:-3} ;;
    *) echo "usage: $0 [wall|callgrind] [rounds]" >&2; exit 2 ;;
esac
BUILD_DIR=${BUILD_DIR:-build/bench}
BUILD_TYPE=${BUILD_TYPE:-Release}
TREES=${TREES:-0 1000 10000}

quiet() {  # runs a build step, showing its output only when it fails
    local log
    log=$(mktemp)
    "$@" > "$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; exit 1; }
    rm -f "$log"
}
quiet cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DZMT_SANITIZE=OFF -DZMT_TESTS=ON
quiet cmake --build "$BUILD_DIR" --target zmt bench_bare_window bench_floor_window -j "${JOBS:-4}"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
chmod 700 "$WORK"
# The console reads its tree and user file from the folder it runs in: a copy runs in the work folder.
cp "$BUILD_DIR/zmt" "$BUILD_DIR/bench_bare_window" "$BUILD_DIR/bench_floor_window" "$WORK/"

python3 - "$WORK" $TREES <<'PY'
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
for devices in map(int, sys.argv[2:]):
    body = b''
    for f in range(devices // 100):
        body += rec(100, f'Freq {f}', '', 0, 100)
        for d in range(100):
            body += rec(2, f'Device {f}-{d}', f'10.{f}.{d // 250}.{d % 250 + 1}', 2007, 0)
    tree = b'BBAF5C7F_F958_4B02_94A9_EE20D568F505\0' + struct.pack('<i', 1) + body + b'\0' * 284
    open(f'{work}/InfoTree.{devices}', 'wb').write(tree)
PY

# Runs one program in the work folder on a tree: tree size, command...
run() {
    local tree=$1; shift
    rm -f "$WORK/InfoTree.bin"
    cp "$WORK/InfoTree.$tree" "$WORK/InfoTree.bin"
    (cd "$WORK" && env QT_QPA_PLATFORM=offscreen HOME="$WORK" XDG_CONFIG_HOME="$WORK/config" \
        XDG_RUNTIME_DIR="$WORK" "$@" > "$WORK/out.txt" 2>&1) || { cat "$WORK/out.txt" >&2; return 1; }
}
console() { echo ./zmt --quit-after-first-paint; }
floor() { echo ./bench_floor_window "$1"; }
bare() { echo ./bench_bare_window "$1"; }

# The floor must load what the console loads, no more and no less.
# The loader writes to files of its own, so nothing the program prints can fall among its lines.
libraries() {  # tree, command...
    local tree=$1; shift
    rm -f "$WORK"/loader.*
    run "$tree" env LD_DEBUG=files LD_DEBUG_OUTPUT="$WORK/loader" "$@"
    cat "$WORK"/loader.* | grep -o 'file=[^ ]*' | sed 's/^file=//; s/\.avx2$//' | xargs -n1 basename | sort -u
}
first=${TREES%% *}
libraries "$first" $(console) > "$WORK/libs.console"
if ! grep -q '^libQt6Widgets' "$WORK/libs.console"; then
    echo "the loader's record of the console's libraries is empty or wrong" >&2
    exit 1
fi
if ! diff "$WORK/libs.console" <(libraries "$first" $(floor "$first")) > "$WORK/libs.diff"; then
    echo "the floor does not load the console's libraries (< console only, > floor only):" >&2
    grep '^[<>]' "$WORK/libs.diff" >&2
    exit 1
fi

median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

if [ "$MODE" = wall ]; then
    # One run: its wall time in ms and peak resident memory in MB.
    measure() {  # tree, command...
        local tree=$1 start ms mb; shift
        start=$(date +%s%N)
        run "$tree" /usr/bin/time -v -o "$WORK/time.txt" "$@"
        ms=$(( ($(date +%s%N) - start) / 1000000 ))
        mb=$(awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$WORK/time.txt")
        echo "$ms $mb"
    }
    echo "start to exit (the first paint ends it), peak memory; $ROUNDS interleaved rounds of console, floor, bare window"
    printf '%-8s %20s %20s %16s %10s %14s %10s\n' devices "console ms / MB" "floor ms / MB" "bare ms / MB" \
        "x floor" "MB over floor" "x bare"
    row() {
        printf '%-8s %11s / %6s %11s / %6s %8s / %5s %10.2f %14.1f %10.2f\n' "$1" \
            "$(col '$1')" "$(col '$2')" "$(col '$3')" "$(col '$4')" "$(col '$5')" "$(col '$6')" \
            "$(col '$1 / $3')" "$(col '$2 - $4')" "$(col '$1 / $5')"
    }
else
    command -v valgrind > /dev/null || { echo "valgrind is not installed" >&2; exit 1; }
    # One run under callgrind: instructions to the end of the first paint (the dump taken
    # where the event loop is told to end) and from there to the exit, in millions.
    measure() {  # tree, command...
        local tree=$1 out; shift
        out="$WORK/cg/$(basename "$1").$tree.$(date +%s%N)"
        mkdir -p "$WORK/cg"
        run "$tree" valgrind --tool=callgrind --callgrind-out-file="$out" --dump-before='QCoreApplication::exit(int)' "$@"
        local first rest
        first=$(awk '/^totals:/ { print $2 / 1e6 }' "$out.1")
        rest=$(awk '/^totals:/ { print $2 / 1e6 }' "$out")
        [ -n "${KEEP:-}" ] && { mkdir -p "$KEEP"; cp "$out" "$out.1" "$KEEP/"; }
        echo "$first $rest"
    }
    echo "instructions (millions) from the start to the end of the first paint, and after it to the exit;"
    echo "$ROUNDS interleaved rounds of console, floor, bare window under callgrind"
    printf '%-8s %22s %22s %14s %10s %10s\n' devices "console paint + exit" "floor paint + exit" "bare paint" \
        "x floor" "x bare"
    row() {
        printf '%-8s %12.1f + %7.1f %12.1f + %7.1f %14.1f %10.3f %10.3f\n' "$1" \
            "$(col '$1')" "$(col '$2')" "$(col '$3')" "$(col '$4')" "$(col '$5')" \
            "$(col '$1 / $3')" "$(col '$1 / $5')"
    }
fi
# The median over the rounds of an expression of a round's columns (console, floor, bare;
# two columns each).
col() { awk "{ print $1 }" "$WORK/rows" | median; }
for tree in $TREES; do
    : > "$WORK/rows"
    for _ in $(seq "$ROUNDS"); do
        c=$(measure "$tree" $(console))
        f=$(measure "$tree" $(floor "$tree"))
        b=$(measure "$tree" $(bare "$tree"))
        echo "$c $f $b" >> "$WORK/rows"
    done
    row "$tree"
done
echo "goals: 1000 devices within 1.2 x floor, 10000 within 1.3 x, peak memory within 8 MB of the floor's"
