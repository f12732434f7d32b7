# AddressSanitizer, and UndefinedBehaviorSanitizer where there is one, when
# DIGIT_SWAP_SANITIZE asks for them.
if(NOT DIGIT_SWAP_SANITIZE)
  return()
endif()
if(MSVC)
  # The sanitizer cannot go with the run-time checks (/RTC1) that CMake's
  # Debug flags hold.
  string(REGEX REPLACE "/RTC[1csu]*" "" CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
  target_compile_options(digit_swap_settings INTERFACE /fsanitize=address)
  list(APPEND digit_swap_hardening "AddressSanitizer")
else()
  set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(digit_swap_settings INTERFACE ${sanitizer_flags})
  target_link_options(digit_swap_settings INTERFACE ${sanitizer_flags})
  list(APPEND digit_swap_hardening "AddressSanitizer and UndefinedBehaviorSanitizer")
endif()
