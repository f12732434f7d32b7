#!/usr/bin/env bash
# clang-format: every C++ source and header is formatted as .clang-format says
. "$(dirname "$0")/../lib.sh"
needs git clang-format

git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
