# The compilers' warnings, for every target of the project.
if(MSVC)
  target_compile_options(digit_swap_settings INTERFACE /W4)
  # Without it MSVC warns (C4996) that standard calls such as std::strerror
  # are unsafe.
  target_compile_definitions(digit_swap_settings INTERFACE _CRT_SECURE_NO_WARNINGS)
else()
  target_compile_options(digit_swap_settings INTERFACE -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
endif()
