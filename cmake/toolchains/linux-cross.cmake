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
# The triplet's first part (aarch64, riscv64, arm), which is also how
# qemu-user names its emulator for the processor.
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${DIGIT_SWAP_TARGET})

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
find_program(DIGIT_SWAP_QEMU NAMES qemu-${CMAKE_SYSTEM_PROCESSOR}-static qemu-${CMAKE_SYSTEM_PROCESSOR})
if(DIGIT_SWAP_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env
    QEMU_LD_PREFIX=${CMAKE_FIND_ROOT_PATH}
    QEMU_SET_ENV=LD_LIBRARY_PATH=${CMAKE_FIND_ROOT_PATH}/lib
    ${DIGIT_SWAP_QEMU})
endif()
