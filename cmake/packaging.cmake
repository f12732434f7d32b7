# The packages CPack makes: a Debian package, an archive of the build (the
# static one is meant to travel), and a zip for Windows.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_VENDOR "the digit_swap authors")
set(CPACK_PACKAGE_CONTACT ${DIGIT_SWAP_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "swap the second and fourth digits of a five-digit number")
set(CPACK_PACKAGE_DESCRIPTION
  "A console program that asks for a number from 10000 to 99999, swaps its
thousands and tens digits and writes the new number back, or an error line
for any other answer. On a terminal it then waits for one key press.")
set(CPACK_STRIP_FILES ON)
# A SHA-256 file beside each package, for `sha256sum -c`.
set(CPACK_PACKAGE_CHECKSUM SHA256)

if(WIN32)
  # A zip, not the NSIS installer CPack makes for Windows by default. ZIP
  # keeps local times, so the windows package preset packs in UTC
  # (TZ=UTC0): where it is packed must not change its bytes.
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
  else()
    set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win32)
  endif()
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_PACKAGE_FILE_NAME
    ${PROJECT_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
  if(DIGIT_SWAP_STATIC)
    string(APPEND CPACK_PACKAGE_FILE_NAME -static)
  endif()
endif()

set(CPACK_DEBIAN_PACKAGE_NAME ${DIGIT_SWAP_PACKAGE_NAME})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Left to itself, CPack would name this machine's architecture: a cross
# build's package is for the target's, as Debian names it.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  find_program(DIGIT_SWAP_DPKG_ARCHITECTURE dpkg-architecture)
  if(DIGIT_SWAP_DPKG_ARCHITECTURE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
      OUTPUT_VARIABLE target OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    # It warns that the compiler that CC names is not one for the target.
    execute_process(COMMAND ${DIGIT_SWAP_DPKG_ARCHITECTURE} -t ${target} -qDEB_HOST_ARCH
      OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endif()
endif()

include(CPack)
