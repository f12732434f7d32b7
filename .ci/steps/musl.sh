#!/usr/bin/env bash
# the program and the whole suite built by Zig's Clang and libc++, linked statically with musl, and run here on amd64
#
# The test programs are built with musl too, so that what the tests ask of
# the C library (strerror's texts, SIGRTMIN) is what the program gets. The
# program is a static PIE that needs no dynamic loader. arm64 is left out:
# under qemu-user it took the step's time again, and the suite runs on
# arm64 with glibc in other steps.
. "$(dirname "$0")/../lib.sh"
needs "${build_packages[@]}" googletest file
needs_zig

cmake --workflow --preset musl
program=build/musl/digit_swap
file "$program"
readelf -h "$program" | grep -q 'Type: *DYN ' || fail "$program is no static PIE"
if readelf -l "$program" | grep -q INTERP; then
    fail "$program needs a dynamic loader"
fi
