#!/usr/bin/env bash
# the libcxx workflow: the program and the suite built by clang against LLVM's C++ library
. "$(dirname "$0")/../lib.sh"
# GoogleTest is built from its sources there, against libc++.
needs "${build_packages[@]}" clang libc++-dev libc++abi-dev googletest

cmake --workflow --preset libcxx
