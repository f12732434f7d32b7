#!/usr/bin/env bash
# bench/startup.sh: in instructions (callgrind), the dynamic and the static program start within the goal of the minimal iostream program
. "$(dirname "$0")/../lib.sh"
needs "${build_packages[@]}" valgrind

bench/startup.sh --check
