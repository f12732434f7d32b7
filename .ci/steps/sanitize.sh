#!/usr/bin/env bash
# Checks: the sanitize workflow: the suite against a build with AddressSanitizer and UndefinedBehaviorSanitizer
# Packages: @build
. "$(dirname "$0")/../lib.sh"

cmake --workflow --preset sanitize
