#!/usr/bin/env bash
# the 32-bit Windows zip: checksum, version resource, notices, the suite on its .exe under Wine, ASLR, DEP and relocations
#
# The zip matches its checksum; its program's version resource names it
# with the zip's version; it carries the notices of the runtimes linked in;
# the program passes the whole suite under Wine (on a console too, it waits
# at the pause for a key); it keeps ASLR (DYNAMIC_BASE, and HIGH_ENTROPY_VA
# for 64 bits), DEP (NX_COMPAT) and the relocations ASLR needs.
#
# The windows64 step runs it too, with its own compiler and Wine:
# windows.sh [PRESET SUFFIX TRIPLET]. The windows-tools step has
# installed what both need.
. "$(dirname "$0")/../lib.sh"

preset=${1:-windows} suffix=${2:-win32} triplet=${3:-i686-w64-mingw32}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

make_package "$preset"
zip=$(package_in "build/$preset" "digit_swap-*-$suffix.zip")
check_sum "$zip"
# Its entries have user and group 0, and the first is its top folder's.
bsdtar -tvf "$zip" | awk '$3 != 0 || $4 != 0 { exit 1 }' ||
    fail "$zip has entries that are not root's"
[[ $(bsdtar -tf "$zip" | sed -n 1p) == "$(basename "$zip" .zip)/" ]] ||
    fail "$zip does not begin with its top folder"
(cd "$work" && cmake -E tar xf "$top/$zip")
exe=$(find "$work" -name digit_swap.exe)
resource=$(strings -e l "$exe")
grep -A1 -x ProductName <<<"$resource" | tail -n 1 | grep -qx digit_swap ||
    fail "the program in $zip: its version resource does not name it"
version=$(grep -A1 -x ProductVersion <<<"$resource" | tail -n 1)
[[ $zip == *"-$version-$suffix.zip" ]] ||
    fail "the program in $zip: its version resource gives version '$version'"
for notice in copyright notices/libstdc++-libgcc notices/mingw-w64-runtime-winpthreads; do
    [[ -s $(dirname "$exe")/$notice.txt ]] || fail "$zip has no $notice.txt"
done
DIGIT_SWAP_TEST_PROGRAM="$exe" ctest --preset "$preset"
headers=$("$triplet-objdump" -p -h "$exe")
marks=(DYNAMIC_BASE NX_COMPAT ' \.reloc ')
[[ $suffix != win64 ]] || marks+=(HIGH_ENTROPY_VA)
for mark in "${marks[@]}"; do
    grep -q -E "$mark" <<<"$headers" || fail "the program in $zip has no ${mark// /}"
done
