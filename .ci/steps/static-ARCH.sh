#!/usr/bin/env bash
# Checks: the ARCH static tarball: as the amd64 one, its suite under qemu-user; a static PIE only where its C library can start one
# Packages: @build dpkg-dev file g++-TRIPLET qemu-user-static
# Makes: package
# Only in debian-13: armhf armel i386 ppc64el s390x
#
# Those run in Debian 13 alone, which has every one of them, to run each
# once. riscv64's runs on Debian 12 too, under its qemu 7.2, which the
# pause must withstand (src/digit_swap.cpp says why).
exec bash "$(dirname "$0")/static.sh" "$1"
