# Builds with Zig's C and C++ compilers (zig cc, zig c++: Clang with LLVM's
# libc++, built for the target on first use, and the C libraries' headers
# that Zig bundles), for DIGIT_SWAP_TARGET, a Zig target: aarch64-macos or
# x86_64-macos (macOS 11 to 13's headers; nothing here runs the programs),
# x86_64-linux-musl or aarch64-linux-musl (linked statically with musl).
# DIGIT_SWAP_ZIG names the zig program where it is not on the PATH.
if(NOT DIGIT_SWAP_TARGET MATCHES "^(x86_64|aarch64)-(macos|linux-musl)$")
  message(FATAL_ERROR "Set DIGIT_SWAP_TARGET to the Zig target to build for: aarch64-macos, "
    "x86_64-macos, x86_64-linux-musl or aarch64-linux-musl, not '${DIGIT_SWAP_TARGET}'.")
endif()
set(processor ${CMAKE_MATCH_1})
# Each check's own small project reads this file again, and needs the
# target and the wrappers below as well.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DIGIT_SWAP_TARGET DIGIT_SWAP_ZIG_TOOLS)

if(CMAKE_MATCH_2 STREQUAL "macos")
  set(CMAKE_SYSTEM_NAME Darwin)
  # As macOS itself names its 64-bit ARM.
  if(processor STREQUAL "aarch64")
    set(processor arm64)
  endif()
  set(CMAKE_SYSTEM_PROCESSOR ${processor})
else()
  # A Linux program of this machine's processor runs here as it is: only
  # another processor's is cross-built, and run under qemu-user.
  cmake_host_system_information(RESULT host_processor QUERY OS_PLATFORM)
  if(NOT processor STREQUAL host_processor)
    set(CMAKE_SYSTEM_NAME Linux)
    set(CMAKE_SYSTEM_PROCESSOR ${processor})
    find_program(DIGIT_SWAP_QEMU NAMES qemu-${processor}-static qemu-${processor})
    if(DIGIT_SWAP_QEMU)
      set(CMAKE_CROSSCOMPILING_EMULATOR ${DIGIT_SWAP_QEMU})
    endif()
  endif()
endif()

# CMake takes a compiler, an archiver and an indexer each as one program:
# small scripts in the build tree start zig for each, the compilers with the
# target. A check's own project uses the top project's.
if(NOT DIGIT_SWAP_ZIG_TOOLS)
  find_program(DIGIT_SWAP_ZIG zig)
  if(NOT DIGIT_SWAP_ZIG)
    message(FATAL_ERROR "No zig was found: Zig 0.11's compilers build for ${DIGIT_SWAP_TARGET}. "
      "Put zig on the PATH, or name it with -DDIGIT_SWAP_ZIG=PATH (doc/building.md says where "
      "CI gets it).")
  endif()
  set(DIGIT_SWAP_ZIG_TOOLS ${CMAKE_BINARY_DIR}/zig-tools)
  # Zig's linkers know no -v, which CMake's look at the compiler passes
  # them, to learn the compiler's libraries and pointer size: the compilers'
  # scripts leave it out.
  set(compiler_script [[#!/bin/sh
for argument; do
    shift
    [ "$argument" = -Wl,-v ] || set -- "$@" "$argument"
done
exec '@DIGIT_SWAP_ZIG@' @tool@ -target @DIGIT_SWAP_TARGET@ "$@"
]])
  # CMake wants install_name_tool for macOS, which Zig lacks: it would change
  # the names of the shared libraries that a program loads, and these load
  # only the system's.
  set(install_name_tool_script [[#!/bin/sh
echo "install_name_tool: Zig has none, and no program here loads a library of the build" >&2
exit 1
]])
  foreach(tool IN ITEMS cc c++ ar ranlib install_name_tool)
    if(tool MATCHES "^c")
      set(script "${compiler_script}")
    elseif(tool STREQUAL "install_name_tool")
      set(script "${install_name_tool_script}")
    else()
      set(script "#!/bin/sh\nexec '@DIGIT_SWAP_ZIG@' @tool@ \"$@\"\n")
    endif()
    file(CONFIGURE OUTPUT ${DIGIT_SWAP_ZIG_TOOLS}/${tool} CONTENT "${script}" @ONLY)
    file(CHMOD ${DIGIT_SWAP_ZIG_TOOLS}/${tool} PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()
endif()
set(CMAKE_C_COMPILER ${DIGIT_SWAP_ZIG_TOOLS}/cc)
set(CMAKE_CXX_COMPILER ${DIGIT_SWAP_ZIG_TOOLS}/c++)
set(CMAKE_AR ${DIGIT_SWAP_ZIG_TOOLS}/ar CACHE FILEPATH "zig ar")
set(CMAKE_RANLIB ${DIGIT_SWAP_ZIG_TOOLS}/ranlib CACHE FILEPATH "zig ranlib")
if(CMAKE_SYSTEM_NAME STREQUAL "Darwin")
  set(CMAKE_INSTALL_NAME_TOOL ${DIGIT_SWAP_ZIG_TOOLS}/install_name_tool CACHE FILEPATH
    "A stand-in that refuses")
endif()

# Headers and libraries are Zig's own for the target, never this system's:
# nothing is looked for but in the scripts' folder, which holds none.
set(CMAKE_FIND_ROOT_PATH ${DIGIT_SWAP_ZIG_TOOLS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
