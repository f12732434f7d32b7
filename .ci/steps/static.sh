#!/usr/bin/env bash
# the amd64 static tarball: checksum, notices, the suite on its program, a static PIE with packed relocations and no loader
#
# The tarball is named for the processor as Debian names it, matches its
# checksum and carries the notices of the C library and the C++ and GCC
# runtimes that its program holds; the program passes the whole suite and
# needs no dynamic loader. It is a static PIE (position-independent, ELF
# type DYN) where the C library has the start file for one (rcrt1.o), and a
# plain static program (type EXEC) where it has not. A static PIE has its
# relocations packed (DT_RELR) where the build found that the linker packs
# them, and always on amd64, as doc/startup-time.md says.
#
# The static-ARCH steps run it too, with their processor: static.sh [ARCH].
. "$(dirname "$0")/../lib.sh"
needs "${build_packages[@]}" dpkg-dev file libarchive-tools

package_step static "$@"

make_package "$preset"
made=$(package_in "build/$preset" "digit_swap-*-Linux-$arch-static.tar.gz")
check_sum "$made"
# Its entries are root's, and the first is its top folder's.
tar -tv --numeric-owner -zf "$made" | awk '$2 != "0/0" { exit 1 }' ||
    fail "$made has entries that are not root's"
[[ $(tar -tzf "$made" | sed -n 1p) == "$(basename "$made" .tar.gz)/" ]] ||
    fail "$made does not begin with its top folder"
tar -xzf "$made" -C "$work"
program=$(find "$work" -path '*/bin/digit_swap')
[[ -z $machine ]] || is_for "$program" "$arch" "$machine"
for notice in glibc libstdc++-libgcc; do
    [[ -s $(dirname "$program")/../share/doc/digit-swap/notices/$notice.txt ]] ||
        fail "$made has no notice for $notice"
done
DIGIT_SWAP_TEST_PROGRAM="$program" ctest --preset "$preset"
if readelf -l "$program" | grep -q INTERP; then
    fail "the program of $made needs a dynamic loader"
fi
# The compiler names the start file's path where it has one.
if [[ $("${triplet:-gcc}${triplet:+-gcc}" -print-file-name=rcrt1.o) == /* ]]; then
    readelf -h "$program" | grep -q 'Type: *DYN ' ||
        fail "the program of $made is no static PIE, although its C library can start one"
    if [[ $arch == amd64 ]] ||
        grep -qx 'DIGIT_SWAP_PACKED_RELOCATIONS:INTERNAL=1' "build/$preset/CMakeCache.txt"; then
        readelf -d "$program" | grep -q '(RELR)' ||
            fail "the program of $made has no packed relocations"
    fi
else
    readelf -h "$program" | grep -q 'Type: *EXEC ' ||
        fail "the program of $made is not a plain static program, as its C library cannot start a static PIE"
fi
[[ $arch != arm64 ]] || check_branch_protection "$preset"
