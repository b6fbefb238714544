#!/bin/sh
# Selection benchmark (not a test): for every device kind the console offers, the time from
# a click on a device in the tree until the window has painted its page and settled, the
# first time and later. Builds the program (CMake target bench_selection) in a release
# build of its own, then runs it.
#
#   bench/selection.sh                         wall time of every kind
#   bench/selection.sh callgrind [types|all]   instructions of each selection of these tree
#                                              types (default 0x86) under callgrind; the
#                                              outputs stay in build/bench/selection-callgrind
#   BUILD_DIR=build/bench (default), BUILD_TYPE=Release (default), SELECTION_RUNS, SELECTION_KINDS
set -e
if [ "$1" != callgrind ]; then
    exec "$(dirname "$0")/build_and_run.sh" bench_selection
fi
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build/bench}
BENCH_BUILD_ONLY=1 bench/build_and_run.sh bench_selection
out="$dir/selection-callgrind"
rm -rf "$out"
mkdir -p "$out"
kinds=${2:-0x86}
[ "$kinds" = all ] && kinds=
SELECTION_KINDS=$kinds QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --collect-atstart=no \
    --callgrind-out-file="$out/selection.%p" "$dir/bench_selection" 2> "$out/valgrind.log"
# Each selection's instructions: the sum of its paint passes' dumps; per kind the first
# selection and the median of the later ones.
echo "instructions (millions) from the click to the end of the last paint pass; paint passes"
printf '%-22s %10s %3s %14s %3s\n' "kind" "first" "" "later (median)" ""
for f in "$out"/selection.*.*; do
    name=$(sed -n 's/^desc: Trigger: Client Request: //p' "$f")
    total=$(awk '/^totals:/ { print $2 }' "$f")
    echo "$name|$total"
done | awk -F'|' '
    { sum[$1] += $2; passes[$1]++ }
    END {
        for (n in sum) {
            kind = n; sub(/ (first|later [0-9]+)$/, "", kind)
            kinds[kind] = 1
            if (n ~ / first$/) { first[kind] = sum[n]; firstPasses[kind] = passes[n] }
            else { later[kind, ++count[kind]] = sum[n]; laterPasses[kind, count[kind]] = passes[n] }
        }
        for (k in kinds) {
            # the median of the later selections (insertion sort, a handful of them)
            for (i = 1; i <= count[k]; i++) { v[i] = later[k, i]; p[i] = laterPasses[k, i] }
            for (i = 2; i <= count[k]; i++)
                for (j = i; j > 1 && v[j - 1] > v[j]; j--) {
                    t = v[j]; v[j] = v[j - 1]; v[j - 1] = t; t = p[j]; p[j] = p[j - 1]; p[j - 1] = t
                }
            m = int((count[k] + 1) / 2)
            printf "%-22s %8.1f M %3d %12.1f M %3d\n", k, first[k] / 1e6, firstPasses[k], v[m] / 1e6, p[m]
        }
    }' | sort -t'(' -k2
