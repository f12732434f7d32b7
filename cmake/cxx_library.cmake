# The C++ library's own checks of bounds and preconditions, which each
# library turns on its own way: libc++ by its hardening mode from LLVM 18
# on, by its assertions in LLVM 15 to 17, and by debug level 0, which holds
# just those, before that; libstdc++ by its assertions. Off Windows only.
#
# Which library the compiler uses, with the flags it is given, and its
# version are learnt at once, without a failed check on any: a small
# program is built that holds them as text, which is read back from it, as
# CMake itself learns a compiler's name. LLVM numbers its library 15000 for
# 15, and 160000 for 16 on; GCC's is numbered as GCC.
if(NOT DEFINED DIGIT_SWAP_CXX_LIBRARY)
  try_compile(found SOURCE_FROM_CONTENT cxx_library.cpp [[
#include <cstddef>
#define DIGIT_SWAP_TEXT(x) #x
#define DIGIT_SWAP_NUMBER(x) DIGIT_SWAP_TEXT(x)
#if defined(_LIBCPP_VERSION)
#define DIGIT_SWAP_LIBRARY "libc++ " DIGIT_SWAP_NUMBER(_LIBCPP_VERSION)
#elif defined(__GLIBCXX__)
#define DIGIT_SWAP_LIBRARY "libstdc++ " DIGIT_SWAP_NUMBER(_GLIBCXX_RELEASE)
#elif defined(_MSVC_STL_VERSION)
#define DIGIT_SWAP_LIBRARY "Microsoft's STL " DIGIT_SWAP_NUMBER(_MSVC_STL_VERSION)
#else
#define DIGIT_SWAP_LIBRARY "an unknown C++ library"
#endif
static char const library[] = "digit_swap_cxx_library[" DIGIT_SWAP_LIBRARY "]";
int main(int argc, char**) { return library[argc]; }
]]
    NO_CACHE COPY_FILE ${CMAKE_BINARY_DIR}${CMAKE_FILES_DIRECTORY}/cxx_library.bin OUTPUT_VARIABLE output)
  if(NOT found)
    message(FATAL_ERROR "The C++ compiler could not build a program that names its C++ "
      "library:\n${output}")
  endif()
  file(STRINGS ${CMAKE_BINARY_DIR}${CMAKE_FILES_DIRECTORY}/cxx_library.bin library
    REGEX "digit_swap_cxx_library\\[[^]]*\\]" LIMIT_COUNT 1)
  file(REMOVE ${CMAKE_BINARY_DIR}${CMAKE_FILES_DIRECTORY}/cxx_library.bin)
  string(REGEX REPLACE ".*digit_swap_cxx_library\\[([^]]*)\\].*" "\\1" library "${library}")
  set(DIGIT_SWAP_CXX_LIBRARY "${library}" CACHE INTERNAL
    "The C++ library that the compiler uses, and its version")
endif()

# digit_swap_cxx_library tells it in the configure step's summary.
set(digit_swap_cxx_library "${DIGIT_SWAP_CXX_LIBRARY}")
set(check "")
if(DIGIT_SWAP_CXX_LIBRARY MATCHES "^libc\\+\\+ ([0-9]+)$")
  set(version ${CMAKE_MATCH_1})
  if(version LESS 160000)
    math(EXPR llvm "${version} / 1000")
  else()
    math(EXPR llvm "${version} / 10000")
  endif()
  set(digit_swap_cxx_library "libc++ of LLVM ${llvm}")
  if(version GREATER_EQUAL 180000)
    set(check _LIBCPP_HARDENING_MODE=_LIBCPP_HARDENING_MODE_FAST)
  elseif(version GREATER_EQUAL 15000)
    set(check _LIBCPP_ENABLE_ASSERTIONS=1)
  else()
    set(check _LIBCPP_DEBUG=0)
  endif()
elseif(DIGIT_SWAP_CXX_LIBRARY MATCHES "^libstdc\\+\\+ ")
  set(check _GLIBCXX_ASSERTIONS)
endif()
if(check AND NOT WIN32)
  target_compile_definitions(digit_swap_settings INTERFACE ${check})
  string(APPEND digit_swap_cxx_library " with ${check}")
endif()
