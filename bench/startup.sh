#!/usr/bin/env bash
# Start-up benchmark of the dynamically and the statically linked program,
# each run piped through one dialogue.
#
# Instructions, where valgrind is installed: callgrind counts what each
# program runs in user space, the same on every run. Each program is set
# against a minimal C++ program that reads a number and writes it back
# (bench/minimal_iostream.cpp), built and linked the same way, and beside
# a C program that does nothing. The program is meant to stay within 1.05x
# of the minimal one (goal, below). With --check, only the instructions are
# counted, and the script fails where a program is not within the goal: CI
# runs it so.
#
# Wall time, where hyperfine is installed: piped runs of the three side by
# side, in rounds that take turns, so that a drift of the machine's speed
# touches all alike. Each program's median is set against the no-op's of
# the same round; printed are each program's median time over the rounds
# and, on its own, its median ratio. On a shared or virtual machine these
# drift by as much as the differences between the programs.
#
# Usage: bench/startup.sh [RUNS [ROUNDS]]
#        bench/startup.sh --check
# Needs a C compiler and what the default and static presets build with.
set -euo pipefail
cd "$(dirname "$0")/.."
check=""
if [[ ${1:-} == --check ]]; then
    check=yes
    shift
    command -v valgrind >/dev/null || { echo "$0: --check needs valgrind" >&2; exit 1; }
fi
runs=${1:-300}
rounds=${2:-7}
goal=1.05

for preset in default static; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target digit_swap minimal_iostream >/dev/null
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'int main(void) { return 0; }\n' >"$work/noop.c"
cc -O2 -o "$work/noop-dynamic" "$work/noop.c"
cc -O2 -static -o "$work/noop-static" "$work/noop.c"

# The instructions one program runs for one piped dialogue.
instructions() {
    printf '12345\n' |
        valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
        awk '/Collected :/ { print $NF }'
}

over=""
if command -v valgrind >/dev/null; then
    echo "instructions in user space for one piped dialogue (callgrind)"
    printf '  %-8s %10s %18s %12s  %s\n' "" "C no-op" "minimal iostream" "digit_swap" "ratio"
    for linked in dynamic static; do
        case $linked in dynamic) tree=build/default ;; static) tree=build/static ;; esac
        noop=$(instructions "$work/noop-$linked")
        minimal=$(instructions "$tree/bench/minimal_iostream")
        program=$(instructions "$tree/digit_swap")
        [[ -n $noop && -n $minimal && -n $program ]] ||
            { echo "$0: callgrind counted nothing for the $linked programs" >&2; exit 1; }
        ratio=$(awk -v a="$program" -v b="$minimal" 'BEGIN { printf "%.3f", a / b }')
        printf '  %-8s %10s %18s %12s  %sx\n' "$linked" "$noop" "$minimal" "$program" "$ratio"
        if awk -v ratio="$ratio" -v goal="$goal" 'BEGIN { exit !(ratio > goal) }'; then
            over+=" $linked"
        fi
    done
    echo "  (the program's goal: within ${goal}x of the minimal iostream program)"
else
    echo "no valgrind: instruction counts left out"
fi
if [[ -n $check ]]; then
    [[ -z $over ]] || { echo "$0: not within the goal:$over" >&2; exit 1; }
    exit 0
fi

if ! command -v hyperfine >/dev/null; then
    echo "no hyperfine: wall times left out"
    exit 0
fi

# Every run on one CPU, where taskset is there: moves between CPUs are the
# largest noise at this scale.
pin=()
if command -v taskset >/dev/null; then
    pin=(taskset -c "$(($(nproc) - 1))")
fi

echo
for _ in $(seq "$rounds"); do
    # hyperfine warns on every round that runs this short are hard to time;
    # its words are shown only when it fails.
    if ! "${pin[@]}" hyperfine --warmup 50 --runs "$runs" --export-csv "$work/round.csv" \
        -n no-op "printf '12345\n' | '$work/noop-static'" \
        -n dynamic "printf '12345\n' | build/default/digit_swap" \
        -n static "printf '12345\n' | build/static/digit_swap" >"$work/hyperfine.log" 2>&1; then
        cat "$work/hyperfine.log" >&2
        exit 1
    fi
    awk -F, 'NR == 2 { noop = $4 } NR > 1 { print $1, $4 * 1e6, $4 / noop }' \
        "$work/round.csv" | tee -a "$work/rounds" | tr '\n' ' '
    echo
done

# The median of one column of one program's rounds, each figure on its own.
median() {
    awk -v name="$1" -v column="$2" '$1 == name { print $column }' "$work/rounds" | sort -g |
        awk -v middle=$(((rounds + 1) / 2)) 'NR == middle'
}

echo
echo "over $rounds rounds of $runs piped runs: median wall time, and median ratio to the no-op"
for name in no-op dynamic static; do
    printf '  %-8s %7.1f us  %.2fx\n' "$name" "$(median "$name" 2)" "$(median "$name" 3)"
done
