#!/usr/bin/env bash
# Checks: bench/startup.sh: in instructions (callgrind), the dynamic and the static program start within the goal of the minimal iostream program
# Packages: @build valgrind
# It builds in the default and static trees, through their presets:
# After: default static
. "$(dirname "$0")/../lib.sh"

bench/startup.sh --check
