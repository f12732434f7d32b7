#!/usr/bin/env bash
# the program and the whole suite built by Zig's Clang and libc++, linked statically with musl: for amd64 run here, for arm64 under qemu-user
#
# The test programs are built with musl too, so that what the tests ask of
# the C library (strerror's texts, SIGRTMIN) is what the program gets. Each
# program is a static PIE that needs no dynamic loader.
. "$(dirname "$0")/../lib.sh"
needs "${build_packages[@]}" googletest file qemu-user-static
needs_zig

for preset in musl musl-arm64; do
    cmake --workflow --preset "$preset"
    program=build/$preset/digit_swap
    file "$program"
    [[ $preset != musl-arm64 ]] || is_for "$program" arm64 AArch64
    readelf -h "$program" | grep -q 'Type: *DYN ' || fail "$program is no static PIE"
    if readelf -l "$program" | grep -q INTERP; then
        fail "$program needs a dynamic loader"
    fi
done
