#!/usr/bin/env bash
# clang-tidy, with .clang-tidy: the program and the tests, as the native build compiles them
. "$(dirname "$0")/../lib.sh"
needs "${build_packages[@]}" clang clang-tidy

# clang-tidy reads only the compile commands, so a tree that is configured
# and not built is enough. It is a tree of its own, as another step may be
# building in build/clang at the same time.
cmake --preset clang -B build/tidy
tidy build/tidy native
