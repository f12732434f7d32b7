# Cross-builds for Linux on another processor with Debian's cross compiler
# for it (g++-TRIPLET), and runs what it builds under qemu-user. The target
# is DIGIT_SWAP_TARGET, a GNU triplet such as aarch64-linux-gnu: nothing
# else here depends on the processor.
if(NOT DIGIT_SWAP_TARGET)
  message(FATAL_ERROR "Set DIGIT_SWAP_TARGET to the GNU triplet to build for, such as "
    "aarch64-linux-gnu.")
endif()
# Each check's own small project reads this file again, and needs the
# triplet as well.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DIGIT_SWAP_TARGET)

set(CMAKE_SYSTEM_NAME Linux)
# The triplet's first part (aarch64, i686, powerpc64le, arm).
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${DIGIT_SWAP_TARGET})
# qemu-user names most of its emulators so too, but one emulator runs
# every 32-bit x86 processor, and another every ARM of either float ABI,
# and PowerPC has its own short names.
set(qemu_processor ${CMAKE_SYSTEM_PROCESSOR})
if(qemu_processor MATCHES "^i[3-6]86$")
  set(qemu_processor i386)
elseif(qemu_processor MATCHES "^arm(v[0-9]+[a-z]*)?(eb)?$")
  set(qemu_processor arm${CMAKE_MATCH_2})
elseif(qemu_processor MATCHES "^powerpc(64)?(le)?$")
  set(qemu_processor ppc${CMAKE_MATCH_1}${CMAKE_MATCH_2})
endif()

set(CMAKE_C_COMPILER ${DIGIT_SWAP_TARGET}-gcc)
set(CMAKE_CXX_COMPILER ${DIGIT_SWAP_TARGET}-g++)

# Headers and libraries come from the target's tree only; programs run
# during the build come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${DIGIT_SWAP_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs, and GoogleTest's listing of them, run under qemu-user
# (Debian: qemu-user-static), with the dynamic loader and the libraries of
# the target's tree, the ones they were linked with. Named only to the
# emulated programs, the libraries come before those of the system's
# ld.so.cache, which lists the target's own where Debian's multiarch
# packages for it (libc6:arm64) are installed: a loader and a C library
# of two builds do not go together. Every program the tests start inherits
# the same.
find_program(DIGIT_SWAP_QEMU NAMES qemu-${qemu_processor}-static qemu-${qemu_processor})
# Without the compiler nothing can be built: the error names the Debian
# packages of what is missing, qemu-user's too, which the tests need.
find_program(compiler ${CMAKE_CXX_COMPILER} NO_CACHE)
if(NOT compiler)
  set(missing g++-${DIGIT_SWAP_TARGET})
  if(NOT DIGIT_SWAP_QEMU)
    list(APPEND missing qemu-user-static)
  endif()
  list(JOIN missing " " missing)
  message(FATAL_ERROR "No ${CMAKE_CXX_COMPILER} was found: the cross compiler for "
    "${DIGIT_SWAP_TARGET}. Install it (Debian: apt-get install ${missing}).")
endif()
if(DIGIT_SWAP_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env
    QEMU_LD_PREFIX=${CMAKE_FIND_ROOT_PATH}
    QEMU_SET_ENV=LD_LIBRARY_PATH=${CMAKE_FIND_ROOT_PATH}/lib
    ${DIGIT_SWAP_QEMU})
endif()
