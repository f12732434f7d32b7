#!/usr/bin/env bash
# Checks: the clang workflow: the program and the suite compiled by clang
# Packages: @build clang
. "$(dirname "$0")/../lib.sh"

cmake --workflow --preset clang
