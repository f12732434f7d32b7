#!/usr/bin/env bash
# every package made again from a copy elsewhere, by nobody, under another umask, time zone and locale: the same bytes
#
# Every package again, from a copy of the commit at another path (as git
# archive makes it), built by another user (nobody) under another umask, in
# another time zone and locale, and the zips packed by the package target:
# with the same SOURCE_DATE_EPOCH each must come out byte for byte the same,
# so lintian's verdict on the first holds for the second. No fakeroot:
# doc/packaging.md says how the packages come out the same whoever packs
# them, and this checks that they do. The tests have run; this only builds
# and packs. Its arguments: the package steps, each named as its preset,
# which have run before it and installed what their builds need. Those
# left out made no package.
. "$(dirname "$0")/../lib.sh"
needs libarchive-tools

presets=() firsts=()
for preset; do
    if [[ $(result_of "$preset") == "left out" ]]; then
        echo "$preset was left out: it made no package to make again"
        continue
    fi
    presets+=("$preset")
    made=$(find "build/$preset" -maxdepth 1 -name '*.deb' -o -name '*.tar.gz' -o -name '*.zip')
    [[ -n $made ]] || fail "build/$preset has no package to make again"
    firsts+=("$made")
done
((${#presets[@]} > 0)) || fail "no package was made to make again"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
again="$work/elsewhere/digit_swap"
mkdir -p "$again"
git archive --format=tar HEAD | tar -xf - -C "$again"
chmod a+x "$work"
chown -R nobody:nogroup "$work/elsewhere"
# Each preset's output goes to a log of its own, shown if it fails.
# shellcheck disable=SC2016 # the script is for the inner bash to expand
setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env HOME="$work/elsewhere" TZ='<+0330>-3:30' LC_ALL=C.UTF-8 LANG=C.UTF-8 \
    bash -euo pipefail -c '
        umask 002
        cd "$1"
        shift
        for preset; do
            log=../$preset.log
            if ! {
                cmake --preset "$preset" -DBUILD_TESTING=OFF &&
                    cmake --build --preset "$preset" &&
                    case $preset in
                    windows*) cmake --build --preset "$preset" --target package ;;
                    *) cpack --preset "$preset" ;;
                    esac
            } >"$log" 2>&1; then
                cat "$log"
                echo "the second build of $preset failed" >&2
                exit 1
            fi
        done
    ' second-build "$again" "${presets[@]}"
for first in "${firsts[@]}"; do
    if ! cmp "$first" "$again/$first"; then
        if command -v diffoscope >/dev/null; then
            diffoscope "$first" "$again/$first" || :
        fi
        fail "$first came out different when built again elsewhere"
    fi
done
echo "the same bytes: ${firsts[*]}"
