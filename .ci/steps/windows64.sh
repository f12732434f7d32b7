#!/usr/bin/env bash
# Checks: the 64-bit Windows zip: as the 32-bit one, under wine64, and high-entropy ASLR
# Packages: @build g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64
# Makes: package
exec bash "$(dirname "$0")/windows.sh" windows64 win64 x86_64-w64-mingw32
