# Read before project(): the compiler and C++ library that a preset names are
# looked for first, so that where one is missing the configure step stops
# with one error, which names the Debian package to install. Within
# project(), CMake's own errors would say only that it could not use them,
# and a toolchain file's would be followed by CMake's false report that
# Ninja is missing. Once a configure has found the compiler, this is skipped.
function(digit_swap_check_compiler)
  if(DEFINED CACHE{CMAKE_CXX_COMPILER})
    return()
  endif()
  if(CMAKE_TOOLCHAIN_FILE)
    # It looks for its cross compiler itself, and names its packages.
    include(${CMAKE_TOOLCHAIN_FILE})
    return()
  elseif(NOT DEFINED ENV{CXX})
    return()
  endif()
  # The compiler that CXX names, as the clang presets do.
  find_program(compiler $ENV{CXX} NO_CACHE)
  if(NOT compiler)
    set(install "Install it")
    # Debian's package of clang++ (or clang++-N) is clang (clang-N).
    if("$ENV{CXX}" MATCHES "^(clang|g)\\+\\+(-[0-9]+)?$")
      string(REPLACE "clang++" "clang" package "$ENV{CXX}")
      set(install "${install} (Debian: apt-get install ${package})")
    endif()
    message(FATAL_ERROR "No $ENV{CXX} was found: the C++ compiler that CXX names. "
      "${install}, or take a preset that builds with the system's own compiler, such as "
      "default.")
  endif()
  # libc++ (as the libcxx preset asks): a program built against it.
  string(JOIN " " flags ${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS})
  if(NOT flags MATCHES "(^| )-stdlib=libc\\+\\+( |$)")
    return()
  endif()
  set(check ${CMAKE_BINARY_DIR}${CMAKE_FILES_DIRECTORY}/libcxx_check)
  file(WRITE ${check}.cpp "#include <iostream>\nint main() { std::cout << 0; }\n")
  separate_arguments(flags)
  execute_process(COMMAND ${compiler} ${flags} ${check}.cpp -o ${check}
    RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(failed)
    string(REGEX MATCH "[^\n]*(error|cannot find)[^\n]*" said "${output}")
    message(FATAL_ERROR "$ENV{CXX} could not build a program against libc++ "
      "(${said}). Install libc++ and libc++abi (Debian: apt-get install libc++-dev "
      "libc++abi-dev).")
  endif()
endfunction()
digit_swap_check_compiler()
