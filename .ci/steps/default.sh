#!/usr/bin/env bash
# Checks: the Quick start's test command: the default workflow (gcc, release build, the whole suite)
# Packages: @build
. "$(dirname "$0")/../lib.sh"

cmake --workflow --preset default
