#!/usr/bin/env bash
# the ARCH static tarball: as the amd64 one, its suite under qemu-user; a static PIE only where its C library can start one
#
# riscv64's runs on Debian 12 too, under its qemu 7.2, which the pause must
# withstand (src/digit_swap.cpp says why); .ci/Makefile says which
# processors run where.
. "$(dirname "$0")/../lib.sh"
read -r triplet _ <<<"$(processor "$1")"
needs "g++-$triplet" qemu-user-static

exec bash "$(dirname "$0")/static.sh" "$1"
