#!/usr/bin/env bash
# Start-up benchmark: piped runs of the dynamically and the statically
# linked program, side by side with a static C program that does nothing,
# timed by hyperfine. Each program's median wall time is set against the
# no-op's of the same round; the rounds take turns, so that a drift of the
# machine's speed touches all three alike. The result is each program's
# median time over the rounds and, on its own, its median ratio. The static
# program is meant to stay within 1.10x.
#
# Usage: bench/startup.sh [RUNS [ROUNDS]]
# Needs hyperfine, a C compiler and what the default and static presets
# build with.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-300}
rounds=${2:-7}

for preset in default static; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target digit_swap >/dev/null
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'int main(void) { return 0; }\n' >"$work/noop.c"
cc -O2 -static -o "$work/noop" "$work/noop.c"

# Every run on one CPU, where taskset is there: moves between CPUs are the
# largest noise at this scale.
pin=()
if command -v taskset >/dev/null; then
    pin=(taskset -c "$(($(nproc) - 1))")
fi

for round in $(seq "$rounds"); do
    # hyperfine warns on every round that runs this short are hard to time;
    # its words are shown only when it fails.
    if ! "${pin[@]}" hyperfine --warmup 50 --runs "$runs" --export-csv "$work/round.csv" \
        -n no-op "printf '12345\n' | '$work/noop'" \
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
