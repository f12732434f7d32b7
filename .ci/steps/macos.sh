#!/usr/bin/env bash
# the program and every test program compiled and linked for arm64 and x86-64 macOS by Zig's Clang against macOS's headers, GoogleTest alike; built, not run
#
# Warnings are errors, as in every build of CI's, and every macOS branch of
# the sources is compiled: a call or a header that macOS lacks fails here.
# Nothing here runs a macOS program, so the tests are only built. Each
# program the builds link must be a Mach-O program of its processor.
. "$(dirname "$0")/../lib.sh"
needs "${build_packages[@]}" googletest file
needs_zig

for preset in macos-arm64 macos-x86_64; do
    cmake --workflow --preset "$preset"
    machine=${preset#macos-}
    programs=()
    mapfile -t programs < <(find "build/$preset" -name CMakeFiles -prune -o -name zig-tools -prune \
        -o -type f -perm -u+x -print | sort)
    [[ " ${programs[*]} " == *" build/$preset/digit_swap "* && " ${programs[*]} " == *" build/$preset/tests/console_test "* ]] ||
        fail "the $preset build made no digit_swap or console_test: ${programs[*]}"
    for program in "${programs[@]}"; do
        said=$(file -b "$program")
        echo "$program: $said"
        [[ $said == "Mach-O 64-bit $machine executable"* ]] ||
            fail "$program is not a Mach-O program for $machine"
    done
done
