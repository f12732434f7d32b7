#!/usr/bin/env bash
# the sanitize workflow: the suite against a build with AddressSanitizer and UndefinedBehaviorSanitizer
. "$(dirname "$0")/../lib.sh"
needs "${build_packages[@]}"

cmake --workflow --preset sanitize
