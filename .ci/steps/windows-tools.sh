#!/usr/bin/env bash
# the Windows steps' MinGW-w64 compilers and Wine, installed before either runs a program under Wine
#
# Debian's libwine has a dpkg trigger on the MinGW-w64 library folders
# (/usr/*-w64-mingw32/lib): whenever a package adds to them (a compiler,
# binutils, a runtime), it writes Wine's zlib1.dll anew in place, truncated
# and then appended to. user32 loads it, and so cmd and wineboot: a Wine
# process that loads it meanwhile crashes in Wine's loader (a DLL with no
# valid header, or TLS callbacks half written), or a program's cmd never
# starts. So what the windows, windows64 and tidy-windows steps need is
# installed here, and they come after this step: none of their packages is
# installed while a program runs under Wine.
. "$(dirname "$0")/../lib.sh"
needs "${build_packages[@]}" libarchive-tools \
    g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix wine32:i386 \
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine64
