#!/usr/bin/env bash
# Checks: clang-format: every C++ source and header is formatted as .clang-format says
# Packages: git clang-format
. "$(dirname "$0")/../lib.sh"

git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
