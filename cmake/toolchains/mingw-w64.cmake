# Cross-builds for Windows with the MinGW-w64 compiler for it, and runs what
# it builds under Wine. The target is DIGIT_SWAP_TARGET: i686-w64-mingw32
# for 32-bit Windows on x86 (Debian: g++-mingw-w64-i686-posix, and Wine's
# 32-bit wine32:i386), x86_64-w64-mingw32 for 64-bit Windows (Debian:
# g++-mingw-w64-x86-64-posix, and wine64).
if(NOT DIGIT_SWAP_TARGET MATCHES "^(i686|x86_64)-w64-mingw32$")
  message(FATAL_ERROR "Set DIGIT_SWAP_TARGET to i686-w64-mingw32 or x86_64-w64-mingw32, "
    "the MinGW-w64 triplet to build for, not '${DIGIT_SWAP_TARGET}'.")
endif()
# Each check's own small project reads this file again, and needs the
# triplet as well.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DIGIT_SWAP_TARGET)

set(CMAKE_SYSTEM_NAME Windows)
# As Windows itself names the processor.
if(DIGIT_SWAP_TARGET MATCHES "^x86_64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
  set(wine_launcher wine64)
else()
  set(CMAKE_SYSTEM_PROCESSOR x86)
  set(wine_launcher wine)
endif()

# The -posix variants: GoogleTest needs std::mutex, which the default win32
# thread model does not have. GoogleTest's own project enables C as well.
set(CMAKE_C_COMPILER ${DIGIT_SWAP_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DIGIT_SWAP_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${DIGIT_SWAP_TARGET}-windres)

# Headers and libraries come from the target's tree only; programs run
# during the build come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${DIGIT_SWAP_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs, and GoogleTest's listing of them, run under Wine in a
# prefix of the build tree's own. Debian keeps the launchers that run 32-bit
# and 64-bit programs, and the server, in /usr/lib/wine.
find_program(DIGIT_SWAP_WINE ${wine_launcher} HINTS /usr/lib/wine)
find_program(DIGIT_SWAP_WINESERVER wineserver HINTS /usr/lib/wine)
# Without the compiler nothing can be built: the error names the Debian
# packages of what is missing, Wine's too, which the tests need.
find_program(compiler ${CMAKE_CXX_COMPILER} NO_CACHE)
if(NOT compiler)
  if(DIGIT_SWAP_TARGET MATCHES "^x86_64")
    set(missing g++-mingw-w64-x86-64-posix)
    set(wine_package wine64)
    set(add_architecture "")
  else()
    set(missing g++-mingw-w64-i686-posix)
    set(wine_package wine32:i386)
    set(add_architecture "dpkg --add-architecture i386, apt-get update, then ")
  endif()
  if(NOT DIGIT_SWAP_WINE)
    list(APPEND missing ${wine_package})
  else()
    set(add_architecture "")
  endif()
  list(JOIN missing " " missing)
  message(FATAL_ERROR "No ${CMAKE_CXX_COMPILER} was found: the MinGW-w64 C++ compiler for "
    "${DIGIT_SWAP_TARGET}, in its posix threads variant. Install it "
    "(Debian: ${add_architecture}apt-get install ${missing}).")
endif()
# Wine's Wayland driver looks for its display in the user's runtime
# directory (XDG_RUNTIME_DIR), and complains on each start where the
# environment names none: the build tree has one of its own, private to
# its owner as such a directory must be, which tests/ makes. Wine's crash
# debugger is turned off, so that a program that crashes ends at once with
# its status and Wine's page-fault line, where winedbg would print a
# hundred lines, or hang until the test's timeout.
if(DIGIT_SWAP_WINE)
  set(DIGIT_SWAP_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  set(DIGIT_SWAP_WINE_RUNTIME_DIR ${CMAKE_BINARY_DIR}/wine-runtime)
  set(DIGIT_SWAP_WINE_ENVIRONMENT WINEPREFIX=${DIGIT_SWAP_WINE_PREFIX}
    XDG_RUNTIME_DIR=${DIGIT_SWAP_WINE_RUNTIME_DIR} WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${DIGIT_SWAP_WINE_ENVIRONMENT}
    ${DIGIT_SWAP_WINE})
endif()
