#!/usr/bin/env bash
# the 64-bit Windows zip: as the 32-bit one, under wine64, and high-entropy ASLR
. "$(dirname "$0")/../lib.sh"
needs g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64

exec bash "$(dirname "$0")/windows.sh" windows64 win64 x86_64-w64-mingw32
