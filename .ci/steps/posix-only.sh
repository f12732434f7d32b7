#!/usr/bin/env bash
# Checks: the posix-only workflow: the program and the suite with only the POSIX terminal interfaces
# Packages: @build
. "$(dirname "$0")/../lib.sh"

cmake --workflow --preset posix-only
