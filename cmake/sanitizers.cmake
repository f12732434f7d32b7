# AddressSanitizer, and UndefinedBehaviorSanitizer where there is one, when
# DIGIT_SWAP_SANITIZE asks for them. digit_swap_sanitizers names them for
# the configure step's summary.
set(digit_swap_sanitizers "")
if(NOT DIGIT_SWAP_SANITIZE)
  return()
endif()
if(MSVC)
  # The sanitizer cannot go with the run-time checks (/RTC1) that CMake's
  # Debug flags hold.
  string(REGEX REPLACE "/RTC[1csu]*" "" CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
  target_compile_options(digit_swap_settings INTERFACE /fsanitize=address)
  set(digit_swap_sanitizers "AddressSanitizer")
else()
  set(sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(digit_swap_settings INTERFACE ${sanitizer_flags})
  target_link_options(digit_swap_settings INTERFACE ${sanitizer_flags})
  set(digit_swap_sanitizers "AddressSanitizer and UndefinedBehaviorSanitizer")
endif()
