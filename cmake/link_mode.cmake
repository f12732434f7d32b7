# How a program is linked: a PIE that the system's loader starts, or
# (DIGIT_SWAP_STATIC) a static program that needs nothing from the system,
# a static PIE where the C library can start one; and what the linker
# makes read-only. The checks run here, once; digit_swap_program() applies
# what they found to a program, so that the start-up benchmark's minimal
# program (bench/) is built in the same way as digit_swap.
#
# digit_swap_link_mode tells it in the configure step's summary.
if(DIGIT_SWAP_STATIC AND DIGIT_SWAP_SANITIZE)
  message(FATAL_ERROR "DIGIT_SWAP_STATIC and DIGIT_SWAP_SANITIZE cannot be used together: "
    "the sanitizers' runtimes need the shared C library. Turn one of them off.")
endif()
if(DIGIT_SWAP_STATIC AND NOT WIN32 AND NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  message(FATAL_ERROR "DIGIT_SWAP_STATIC is for Linux and Windows only.")
endif()

if(MINGW)
  # No MinGW runtime DLLs need to travel with an executable, nor be found
  # beside the tests under Wine.
  target_link_options(digit_swap_settings INTERFACE -static)
endif()

if(WIN32)
  # Windows executables are relocatable by default.
  if(MINGW)
    set(digit_swap_link_mode
      "a relocatable executable, GCC's and MinGW-w64's runtime libraries linked in")
  elseif(DIGIT_SWAP_STATIC)
    set(digit_swap_link_mode "a relocatable executable, the C runtime linked in")
  else()
    set(digit_swap_link_mode "a relocatable executable, the C runtime in DLLs")
  endif()
elseif(NOT DIGIT_SWAP_STATIC)
  # Loaded at a random address.
  include(CheckPIESupported)
  check_pie_supported()
  set(digit_swap_link_mode "a dynamically linked PIE")
else()
  # A static PIE where the C library can start one (it needs glibc's
  # rcrt1.o, which not every processor's build of it has): it needs
  # nothing from the system, and still loads at a random address.
  # Elsewhere a plain static program, which loads at a fixed one.
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_FLAGS -fPIE)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_compiles("int main() {}" DIGIT_SWAP_STATIC_PIE)
  if(DIGIT_SWAP_STATIC_PIE)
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
    set(digit_swap_link_mode "a static PIE")
  else()
    set(digit_swap_link_mode
      "a static program at a fixed address (this C library cannot start a static PIE)")
  endif()
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  if(DIGIT_SWAP_STATIC AND DIGIT_SWAP_STATIC_PIE AND DIGIT_SWAP_PACKED_RELOCATIONS)
    string(APPEND digit_swap_link_mode ", relocations packed")
  else()
    string(APPEND digit_swap_link_mode ", relocations not packed")
  endif()
  string(APPEND digit_swap_link_mode ", full RELRO")
endif()

function(digit_swap_program target)
  target_link_libraries(${target} PRIVATE digit_swap_settings)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  if(NOT WIN32 AND NOT DIGIT_SWAP_STATIC)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    # Binds every symbol at start-up, so that the relocation table can be
    # made read-only before main runs, and keeps the stack from running code.
    # Needs only the shared libraries it calls, each named itself rather than
    # reached through another; a static program loads none. (-z nodlopen is
    # for shared libraries: the linker marks no executable with it.)
    target_link_options(${target} PRIVATE
      LINKER:-z,relro LINKER:-z,now LINKER:-z,noexecstack)
    if(NOT DIGIT_SWAP_STATIC)
      target_link_options(${target} PRIVATE LINKER:--as-needed LINKER:--no-copy-dt-needed-entries)
    endif()
  endif()
  if(DIGIT_SWAP_STATIC)
    if(MSVC)
      set_target_properties(${target} PROPERTIES MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
    elseif(DIGIT_SWAP_STATIC_PIE)
      # Spelled out, as CMake's own -pie would come after -static-pie and
      # undo it. Zig links a PIE only with -fPIE at the link too.
      target_compile_options(${target} PRIVATE -fPIE)
      target_link_options(${target} PRIVATE -fPIE -static-pie)
      if(DIGIT_SWAP_PACKED_RELOCATIONS)
        target_link_options(${target} PRIVATE LINKER:-z,pack-relative-relocs)
      endif()
    elseif(NOT WIN32)
      target_link_options(${target} PRIVATE -static)
    endif()
  endif()
endfunction()
