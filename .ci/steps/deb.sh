#!/usr/bin/env bash
# the amd64 Debian package: checksum, lintian, Depends, the suite on the installed program, hardening-check, _FORTIFY_SOURCE=3, the manual page
#
# The package matches its checksum, passes lintian and depends on Debian's
# own packages of its runtimes for its processor, found through multiarch,
# not on the cross compiler's copies of them. The program it installs
# passes the whole suite, is hardened and was compiled fortified; its
# manual renders.
#
# The deb-ARCH steps run it too, with their processor: deb.sh [ARCH].
. "$(dirname "$0")/../lib.sh"
needs "${build_packages[@]}" "${deb_tools[@]}"

package_step deb "$@"

# hardening-check requires every feature it knows of but those it is told to
# skip. It prints them: hardening_skips.
# - --nocfprotection leaves x86's control-flow protection (IBT and shadow
#   stack marks) unchecked: the start files of Debian 12 and 13 carry no
#   such mark, so the link drops it from every program, even where the code
#   has it (-fcf-protection).
# - --nobranchprotection, where this hardening-check knows the check (it came
#   after Debian 12's, which rejects the option), leaves arm64's branch
#   protection (BTI and PAC marks) unchecked: the start files drop its mark
#   too, and an amd64 program cannot have it. The arm64 programs' code is
#   looked at for it instead (check_branch_protection).
# - --nofortify leaves unchecked whether the program calls a fortified
#   function: its one fortifiable call, the pause's read, reads into a
#   buffer whose size the compiler sees, so the fortified build calls the
#   plain read, which hardening-check takes for no fortification. That the
#   program is compiled fortified is checked from its compile command.
hardening_skips() {
    local help
    echo --nocfprotection
    echo --nofortify
    # Its --help ends with a usage status; only its text counts here.
    help=$(hardening-check --help 2>&1) || :
    if grep -q -e --nobranchprotection <<<"$help"; then
        echo --nobranchprotection
    fi
}

make_package "$preset"
made=$(package_in "build/$preset" "digit-swap_*_$arch.deb")
check_sum "$made"
lintian --pedantic --fail-on error,warning "$made"
[[ $(dpkg-deb -f "$made" Architecture) == "$arch" ]] || fail "$made is not for $arch"
# It is for the Debian release it was built on, by its version and name.
# shellcheck source=/dev/null # the system's own
release=+deb$(. /etc/os-release && echo "$VERSION_ID")
[[ $(dpkg-deb -f "$made" Version) == *"$release" && $made == *"${release}_$arch.deb" ]] ||
    fail "$made does not say that it is for Debian ${release#+deb}"
depends=$(dpkg-deb -f "$made" Depends)
[[ $depends == *libc6* ]] || fail "$made does not depend on the C library: '$depends'"
read -r -a dependencies < <(sed 's/ *([^)]*)//g; s/,/ /g' <<<"$depends")
for dependency in "${dependencies[@]}"; do
    dpkg-query -W -f='${Architecture}\n' "$dependency:$arch" 2>/dev/null | grep -qx "$arch" ||
        fail "$made depends on $dependency, which is no $arch package"
done
dpkg-deb -x "$made" "$work"
program="$work/usr/bin/digit_swap"
[[ -z $machine ]] || is_for "$program" "$arch" "$machine"
DIGIT_SWAP_TEST_PROGRAM="$program" ctest --preset "$preset"
# Off x86, its look for stack-clash protection reads x86 code only, and
# says so.
mapfile -t skips < <(hardening_skips)
hardening-check "${skips[@]}" "$program"
grep -E '"command": .*-D_FORTIFY_SOURCE=3 .*src/digit_swap\.cpp"' \
    "build/$preset/compile_commands.json" >/dev/null ||
    fail "the program of $made was not compiled with _FORTIFY_SOURCE=3"
[[ $arch != arm64 ]] || check_branch_protection "$preset"
MANWIDTH=80 man -l "$work/usr/share/man/man1/digit_swap.1.gz" |
    grep -c -E '^(NAME|SYNOPSIS|DESCRIPTION|EXIT STATUS)$' | grep -qx 4 ||
    fail "the manual page in $made lacks one of its sections"
