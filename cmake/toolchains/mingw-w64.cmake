# Cross-builds for 32-bit Windows on x86 with the MinGW-w64 compiler
# (Debian: g++-mingw-w64-i686), and runs what it builds under 32-bit Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

# The -posix variants: GoogleTest needs std::mutex, which the default win32
# thread model does not have. GoogleTest's own project enables C as well.
set(triplet i686-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)

# Headers and libraries come from the target's tree only; programs run
# during the build come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs, and GoogleTest's listing of them, run under Wine in a
# prefix of the build tree's own. Debian keeps the launcher that runs 32-bit
# programs in /usr/lib/wine.
find_program(DIGIT_SWAP_WINE wine HINTS /usr/lib/wine)
find_program(DIGIT_SWAP_WINESERVER wineserver HINTS /usr/lib/wine)
if(DIGIT_SWAP_WINE)
  set(DIGIT_SWAP_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env WINEPREFIX=${DIGIT_SWAP_WINE_PREFIX} WINEDEBUG=-all ${DIGIT_SWAP_WINE})
endif()
