#!/usr/bin/env bash
# the ARCH Debian package: as the amd64 one, its suite under qemu-user, Depends on Debian's ARCH runtimes
#
# dpkg-shlibdeps finds the program's libraries through Debian's own
# packages of them for the processor (multiarch), which apt may not have
# (needs_runtimes). .ci/Makefile says which processors run where.
. "$(dirname "$0")/../lib.sh"
read -r triplet _ <<<"$(processor "$1")"
needs "g++-$triplet" qemu-user-static
needs_runtimes "libc6:$1" "libstdc++6:$1"

exec bash "$(dirname "$0")/deb.sh" "$1"
