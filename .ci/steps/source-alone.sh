#!/usr/bin/env bash
# the program's one source file built alone, as a user with only that file would: by g++, clang++ and both MinGW-w64 compilers, with no definitions and no warnings; the native programs give their version
. "$(dirname "$0")/../lib.sh"
needs git g++ clang g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for compiler in g++ clang++ i686-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-posix; do
    dir=$work/$compiler
    mkdir -p "$dir/src"
    cp src/digit_swap.cpp "$dir/src/"
    command=("$compiler" -std=c++17 -Wall -Wextra -Werror src/digit_swap.cpp)
    echo "${command[*]}"
    # Whatever it says, a note too, is taken for a warning.
    said=$(cd "$dir" && "${command[@]}" 2>&1) || { echo "$said"; fail "$compiler could not build the source alone"; }
    [[ -z $said ]] || { echo "$said"; fail "$compiler built the source alone, but not quietly"; }
    case $compiler in
    *mingw32*) continue ;;
    esac
    status=0
    "$dir/a.out" --version >"$dir/version" || status=$?
    cat "$dir/version"
    ((status == 0)) || fail "the program that $compiler built gave status $status for --version"
    # One line: text that starts so, and one newline, at its end.
    version=$(cat "$dir/version" && echo .)
    [[ $version == digit_swap*$'\n.' && ${version%$'\n.'} != *$'\n'* ]] ||
        fail "the program that $compiler built did not give one line for --version, starting \"digit_swap\""
done
