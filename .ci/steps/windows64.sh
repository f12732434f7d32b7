#!/usr/bin/env bash
# the 64-bit Windows zip: as the 32-bit one, under wine64, and high-entropy ASLR
. "$(dirname "$0")/../lib.sh"

exec bash "$(dirname "$0")/windows.sh" windows64 win64 x86_64-w64-mingw32
