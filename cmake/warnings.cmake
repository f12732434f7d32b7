# The compilers' warnings, for every target of the project.
if(MSVC)
  target_compile_options(digit_swap_settings INTERFACE /W4)
  # Without it MSVC warns (C4996) that standard calls such as std::strerror
  # are unsafe.
  target_compile_definitions(digit_swap_settings INTERFACE _CRT_SECURE_NO_WARNINGS)
else()
  target_compile_options(digit_swap_settings INTERFACE -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
endif()

# CI takes every warning for an error: CI=true, as CI services set it. Set
# here, not by a preset, so that a configure without CI names no empty
# value; a build given CMAKE_COMPILE_WARNING_AS_ERROR keeps its own.
if("$ENV{CI}" AND "${CMAKE_COMPILE_WARNING_AS_ERROR}" STREQUAL "")
  set(CMAKE_COMPILE_WARNING_AS_ERROR ON)
endif()
