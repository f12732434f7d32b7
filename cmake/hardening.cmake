# Hardening, with the options of the OpenSSF compiler options guide's list,
# against the usual ways a memory error becomes an exploit: an overflowed
# buffer or stack, a stack grown into other memory, code jumped into
# mid-way, and data that is writable or runnable where it need not be; and
# its warnings for the faults that lead there, a format string or a switch
# case that falls through unmarked. MSVC's defaults (/GS, /DYNAMICBASE,
# /NXCOMPAT) already cover it; MinGW gets the stack protector, its other
# defaults the rest. The C++ library's own checks are in cxx_library.cmake,
# what the linker does in link_mode.cmake.
#
# digit_swap_hardening collects, for the configure step's summary, what the
# build has.
set(digit_swap_hardening "")
if(MSVC)
  list(APPEND digit_swap_hardening "MSVC's defaults")
  return()
endif()
target_compile_options(digit_swap_settings INTERFACE
  -fstack-protector-strong -Wformat=2 -Werror=format-security -Wimplicit-fallthrough)
list(APPEND digit_swap_hardening "stack protector")
if(MINGW)
  # The stack protector's flag at the link brings in GCC's libssp, which
  # MinGW's C runtime lacks.
  target_link_options(digit_swap_settings INTERFACE -fstack-protector-strong)
endif()
if(WIN32)
  return()
endif()

# Clang probes the stack only on some systems and processors (Clang 16:
# Linux and FreeBSD, not on ARM), and elsewhere warns that the flag is
# unused: it goes where the compiler takes it.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-fstack-clash-protection -Werror")
check_cxx_source_compiles("int main() {}" DIGIT_SWAP_STACK_CLASH_PROTECTION)
unset(CMAKE_REQUIRED_FLAGS)
if(DIGIT_SWAP_STACK_CLASH_PROTECTION)
  target_compile_options(digit_swap_settings INTERFACE -fstack-clash-protection)
  list(APPEND digit_swap_hardening "stack clash protection")
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
  target_compile_options(digit_swap_settings INTERFACE -fcf-protection)
  list(APPEND digit_swap_hardening "control-flow protection")
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  # ARM's counterpart: return addresses signed (PAC) and indirect jumps
  # only to marked places (BTI).
  target_compile_options(digit_swap_settings INTERFACE -mbranch-protection=standard)
  list(APPEND digit_swap_hardening "branch protection")
endif()
# Fortified calls need the optimizer, and the sanitizers want the plain
# ones. glibc falls back to level 2 where the compiler lacks level 3.
if(NOT DIGIT_SWAP_SANITIZE)
  target_compile_options(digit_swap_settings INTERFACE
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=3>)
  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
    list(APPEND digit_swap_hardening "_FORTIFY_SOURCE=3 but in Debug")
  elseif(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    list(APPEND digit_swap_hardening "_FORTIFY_SOURCE=3")
  endif()
endif()
