#!/usr/bin/env bash
# Checks: the libcxx workflow: the program and the suite built by clang against LLVM's C++ library
# Packages: @build clang libc++-dev libc++abi-dev googletest
# (GoogleTest is built from its sources there, against libc++.)
. "$(dirname "$0")/../lib.sh"

cmake --workflow --preset libcxx
