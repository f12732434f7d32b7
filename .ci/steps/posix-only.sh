#!/usr/bin/env bash
# the posix-only workflow: the program and the suite with only the POSIX terminal interfaces
. "$(dirname "$0")/../lib.sh"
needs "${build_packages[@]}"

cmake --workflow --preset posix-only
