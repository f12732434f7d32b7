# Shared by every target of the project: its warnings and, when asked for,
# its sanitizers.
add_library(digit_swap_settings INTERFACE)
target_compile_features(digit_swap_settings INTERFACE cxx_std_17)
if(MSVC)
  target_compile_options(digit_swap_settings INTERFACE /W4)
  # Without it MSVC warns (C4996) that standard calls such as std::strerror
  # are unsafe.
  target_compile_definitions(digit_swap_settings INTERFACE _CRT_SECURE_NO_WARNINGS)
else()
  target_compile_options(digit_swap_settings INTERFACE -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
endif()
if(MINGW)
  # No MinGW runtime DLLs need to travel with an executable, nor be found
  # beside the tests under Wine. The stack protector's flag at the link
  # brings in GCC's libssp, which MinGW's C runtime lacks.
  target_link_options(digit_swap_settings INTERFACE -static -fstack-protector-strong)
endif()
# Hardening, with the options of the OpenSSF compiler options guide's list,
# against the usual ways a memory error becomes an exploit: an overflowed
# buffer or stack, a stack grown into other memory, code jumped into
# mid-way, and data that is writable or runnable where it need not be; and
# its warnings for the faults that lead there, a format string or a switch
# case that falls through unmarked. MSVC's defaults (/GS, /DYNAMICBASE,
# /NXCOMPAT) already cover it; MinGW gets the stack protector, its other
# defaults the rest.
if(NOT MSVC)
  target_compile_options(digit_swap_settings INTERFACE
    -fstack-protector-strong -Wformat=2 -Werror=format-security -Wimplicit-fallthrough)
endif()
if(NOT WIN32)
  target_compile_options(digit_swap_settings INTERFACE -fstack-clash-protection)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
    target_compile_options(digit_swap_settings INTERFACE -fcf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    # ARM's counterpart: return addresses signed (PAC) and indirect jumps
    # only to marked places (BTI).
    target_compile_options(digit_swap_settings INTERFACE -mbranch-protection=standard)
  endif()
  # The C++ library's own checks of bounds and preconditions, which each
  # library turns on its own way: libc++ by its hardening mode from LLVM 18
  # on, by its assertions in LLVM 15 to 17, and by debug level 0, which
  # holds just those, before that; libstdc++ by its assertions. LLVM
  # numbers its library 15000 for 15, and 160000 for 16 on.
  include(CheckCXXSourceCompiles)
  foreach(version 180000 15000 0)
    check_cxx_source_compiles("#include <cstddef>
      #if !defined(_LIBCPP_VERSION) || _LIBCPP_VERSION < ${version}
      #error not libc++ ${version} or later
      #endif
      int main() {}" DIGIT_SWAP_LIBCXX_${version})
  endforeach()
  if(DIGIT_SWAP_LIBCXX_180000)
    target_compile_definitions(digit_swap_settings INTERFACE
      _LIBCPP_HARDENING_MODE=_LIBCPP_HARDENING_MODE_FAST)
  elseif(DIGIT_SWAP_LIBCXX_15000)
    target_compile_definitions(digit_swap_settings INTERFACE _LIBCPP_ENABLE_ASSERTIONS=1)
  elseif(DIGIT_SWAP_LIBCXX_0)
    target_compile_definitions(digit_swap_settings INTERFACE _LIBCPP_DEBUG=0)
  else()
    target_compile_definitions(digit_swap_settings INTERFACE _GLIBCXX_ASSERTIONS)
  endif()
  # Fortified calls need the optimizer, and the sanitizers want the plain
  # ones. glibc falls back to level 2 where the compiler lacks level 3.
  if(NOT DIGIT_SWAP_SANITIZE)
    target_compile_options(digit_swap_settings INTERFACE
      $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=3>)
  endif()
endif()

if(DIGIT_SWAP_SANITIZE)
  if(MSVC)
    # The sanitizer cannot go with the run-time checks (/RTC1) that CMake's
    # Debug flags hold.
    string(REGEX REPLACE "/RTC[1csu]*" "" CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
    target_compile_options(digit_swap_settings INTERFACE /fsanitize=address)
  else()
    set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(digit_swap_settings INTERFACE ${sanitizer_flags})
    target_link_options(digit_swap_settings INTERFACE ${sanitizer_flags})
  endif()
endif()

# How the program is built and linked, kept apart so that the start-up
# benchmark's minimal program (bench/) is built in the same way.
function(digit_swap_program target)
  target_link_libraries(${target} PRIVATE digit_swap_settings)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  if(NOT WIN32 AND NOT DIGIT_SWAP_STATIC)
    # Loaded at a random address. Windows executables are relocatable by
    # default.
    include(CheckPIESupported)
    check_pie_supported()
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    # Binds every symbol at start-up, so that the relocation table can be
    # made read-only before main runs, and keeps the stack from running code.
    # Needs only the libraries it calls, each named itself rather than
    # reached through another. (-z nodlopen is for shared libraries: the
    # linker marks no executable with it.)
    target_link_options(${target} PRIVATE
      LINKER:-z,relro LINKER:-z,now LINKER:-z,noexecstack
      LINKER:--as-needed LINKER:--no-copy-dt-needed-entries)
  endif()
  if(DIGIT_SWAP_STATIC)
    if(DIGIT_SWAP_SANITIZE)
      message(FATAL_ERROR "DIGIT_SWAP_STATIC and DIGIT_SWAP_SANITIZE cannot be used together: "
        "the sanitizers' runtimes need the shared C library. Turn one of them off.")
    elseif(MSVC)
      set_target_properties(${target} PROPERTIES MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
    elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
      # A static PIE where the C library can start one (it needs glibc's
      # rcrt1.o, which not every processor's build of it has): it needs
      # nothing from the system, and still loads at a random address.
      # Elsewhere a plain static program, which loads at a fixed one.
      # Spelled out, as CMake's own -pie would come after -static-pie and
      # undo it.
      include(CheckCXXSourceCompiles)
      set(CMAKE_REQUIRED_FLAGS -fPIE)
      set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
      check_cxx_source_compiles("int main() {}" DIGIT_SWAP_STATIC_PIE)
      if(NOT DIGIT_SWAP_STATIC_PIE)
        target_link_options(${target} PRIVATE -static)
      else()
        target_compile_options(${target} PRIVATE -fPIE)
        target_link_options(${target} PRIVATE -static-pie)
        # It relocates itself as it starts: some 4000 addresses, in a table of
        # 24 bytes each that start-up would otherwise have to read in. Packed
        # (binutils 2.38 and glibc 2.36 on), the table takes under a kilobyte.
        # Not every processor's linker packs: one that cannot only warns that
        # it ignores the option, which the check takes as the failure it is.
        list(APPEND CMAKE_REQUIRED_LINK_OPTIONS LINKER:--fatal-warnings LINKER:-z,pack-relative-relocs)
        check_cxx_source_compiles("#include <features.h>
          #if !__GLIBC_PREREQ(2, 36)
          #error glibc before 2.36 cannot read packed relocations
          #endif
          int main() {}" DIGIT_SWAP_PACKED_RELOCATIONS)
        if(DIGIT_SWAP_PACKED_RELOCATIONS)
          target_link_options(${target} PRIVATE LINKER:-z,pack-relative-relocs)
        endif()
      endif()
    elseif(NOT MINGW)
      message(FATAL_ERROR "DIGIT_SWAP_STATIC is for Linux and Windows only.")
    endif()
  endif()
endfunction()
