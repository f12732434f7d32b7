#!/usr/bin/env bash
# clang-tidy, with .clang-tidy: the program and the tests, as the 32-bit Windows build compiles them
. "$(dirname "$0")/../lib.sh"
# The MinGW-w64 compiler and Wine come from the windows-tools step.
needs "${build_packages[@]}" clang clang-tidy

# The sources as the 32-bit Windows cross build compiles them: its
# compiler's own headers, and C++17 where GCC's default leaves the standard
# unnamed. A tree of its own, configured only, as for the tidy step.
options=(-extra-arg-before=-std=gnu++17 -extra-arg=--target=i686-w64-mingw32 -extra-arg=-nostdinc++)
while read -r dir; do
    case $dir in */include | */include-fixed) ;; *) options+=("-extra-arg=-isystem$dir") ;; esac
done < <(i686-w64-mingw32-g++-posix -E -x c++ - -v </dev/null 2>&1 |
    sed -n '/#include <...> search starts here/,/End of search list/{s/^ //p}')
cmake --preset windows -B build/tidy-windows
tidy build/tidy-windows Windows "${options[@]}"
