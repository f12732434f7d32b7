# The build settings that every program of the project shares, through the
# digit_swap_settings library and digit_swap_program(), each concern in a
# file of its own. The configure step ends with one line of what they chose.
add_library(digit_swap_settings INTERFACE)
target_compile_features(digit_swap_settings INTERFACE cxx_std_17)

include(${CMAKE_CURRENT_LIST_DIR}/warnings.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/link_mode.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/hardening.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/cxx_library.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/sanitizers.cmake)

list(JOIN digit_swap_hardening ", " hardening)
if(NOT hardening)
  set(hardening "none")
endif()
set(compiler ${CMAKE_CXX_COMPILER_ID})
if(compiler STREQUAL "GNU")
  set(compiler GCC)
endif()
set(summary "${compiler} ${CMAKE_CXX_COMPILER_VERSION}, ${digit_swap_cxx_library}"
  "hardening: ${hardening}")
if(digit_swap_sanitizers)
  list(APPEND summary "${digit_swap_sanitizers}")
endif()
list(APPEND summary "${digit_swap_link_mode}")
list(JOIN summary "; " summary)
message(STATUS "digit_swap for ${CMAKE_SYSTEM_NAME} ${CMAKE_SYSTEM_PROCESSOR}: ${summary}")
