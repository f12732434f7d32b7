#!/usr/bin/env bash
# the Quick start's test command: the default workflow (gcc, release build, the whole suite)
. "$(dirname "$0")/../lib.sh"
needs "${build_packages[@]}"

cmake --workflow --preset default
