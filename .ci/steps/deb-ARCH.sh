#!/usr/bin/env bash
# Checks: the ARCH Debian package: as the amd64 one, its suite under qemu-user, Depends on Debian's ARCH runtimes
# Packages: @build @deb-tools g++-TRIPLET qemu-user-static
# Makes: package
# Only in debian-13: armhf armel i386 ppc64el riscv64 s390x
#
# dpkg-shlibdeps finds the program's libraries through Debian's own
# packages of them for the processor (multiarch). Where the mirror's lag
# behind the host's version, apt cannot install them, and the step is left
# out:
# Runtimes: libc6:ARCH libstdc++6:ARCH
#
# Debian 12 has no riscv64 port; the others but arm64 run in Debian 13
# alone, which has every one of them, to run each once.
exec bash "$(dirname "$0")/deb.sh" "$1"
