#!/usr/bin/env bash
# Checks: clang-tidy, with .clang-tidy: the program and the tests, as the native build compiles them
# Packages: @build clang clang-tidy
. "$(dirname "$0")/../lib.sh"

# clang-tidy reads only the compile commands, so a tree that is configured
# and not built is enough. It is a tree of its own, as another step may be
# building in build/clang at the same time.
cmake --preset clang -B build/tidy
tidy build/tidy native
