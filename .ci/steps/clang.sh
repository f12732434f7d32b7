#!/usr/bin/env bash
# the clang workflow: the program and the suite compiled by clang
. "$(dirname "$0")/../lib.sh"
needs "${build_packages[@]}" clang

cmake --workflow --preset clang
