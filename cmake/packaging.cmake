# The packages CPack makes: a Debian package, an archive of the build (the
# static one is meant to travel), and a zip for Windows.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_VENDOR "the digit_swap authors")
set(CPACK_PACKAGE_CONTACT ${DIGIT_SWAP_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION
  "A console program that asks for a number from 10000 to 99999, swaps its
thousands and tens digits and writes the new number back, or an error line
for any other answer. On a terminal it then waits for one key press.")
set(CPACK_STRIP_FILES ON)
# A SHA-256 file beside each package, for `sha256sum -c`.
set(CPACK_PACKAGE_CHECKSUM SHA256)

# Folders get 0755 whatever the packer's umask (install() sets the files'
# own modes); cpack_project.cmake sets what else cpack needs, and
# pack.cmake packs each package with the tool of its format.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_project.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/notices.cmake)

if(WIN32)
  # A zip, not the NSIS installer CPack makes for Windows by default.
  set(CPACK_GENERATOR ZIP)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
  else()
    set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win32)
  endif()
else()
  # The processor as Debian names its architecture, where dpkg knows it: one
  # name for each of Debian's, as for the two ARM ABIs (armhf and armel)
  # that the compiler's processor name, arm, does not tell apart. A program
  # for another system than Linux keeps CMake's name.
  set(DIGIT_SWAP_DEBIAN_ARCHITECTURE "")
  find_program(DIGIT_SWAP_DPKG_ARCHITECTURE dpkg-architecture)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND DIGIT_SWAP_DPKG_ARCHITECTURE)
    if(CMAKE_CROSSCOMPILING)
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
        OUTPUT_VARIABLE target OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      # It warns that the compiler that CC names is not one for the target.
      execute_process(COMMAND ${DIGIT_SWAP_DPKG_ARCHITECTURE} -t ${target} -qDEB_HOST_ARCH
        OUTPUT_VARIABLE DIGIT_SWAP_DEBIAN_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
    else()
      execute_process(COMMAND ${DIGIT_SWAP_DPKG_ARCHITECTURE} -qDEB_HOST_ARCH
        OUTPUT_VARIABLE DIGIT_SWAP_DEBIAN_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endif()
  set(CPACK_GENERATOR TGZ)
  if(DIGIT_SWAP_DEBIAN_ARCHITECTURE)
    set(processor ${DIGIT_SWAP_DEBIAN_ARCHITECTURE})
  else()
    set(processor ${CMAKE_SYSTEM_PROCESSOR})
  endif()
  set(CPACK_PACKAGE_FILE_NAME
    ${PROJECT_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${processor})
  if(DIGIT_SWAP_STATIC)
    string(APPEND CPACK_PACKAGE_FILE_NAME -static)
  endif()
endif()

set(CPACK_DEBIAN_PACKAGE_NAME ${DIGIT_SWAP_PACKAGE_NAME})
# Its version, and so its file name, end with the Debian release that it is
# built on (1.0.0+deb12): doc/packaging.md says why.
if(CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
  cmake_host_system_information(RESULT host_id QUERY DISTRIB_ID)
  cmake_host_system_information(RESULT host_release QUERY DISTRIB_VERSION_ID)
  if(host_id STREQUAL "debian" AND host_release MATCHES "^[0-9]+$")
    set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION}+deb${host_release})
  endif()
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# man digit_swap needs man, which a minimal system lacks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS man-db)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(${CMAKE_CURRENT_LIST_DIR}/packing_tools.cmake)
if(DIGIT_SWAP_DEB)
  # For another processor, dpkg-shlibdeps learns what the program depends on
  # from that processor's own packages of the libraries it links (found
  # through multiarch), not from the cross compiler's copies of them. apt
  # installs them only at the version of this system's own (they are
  # Multi-Arch: same), which a Debian may not have for every processor, or
  # not yet: then no package can be made for it here.
  find_program(dpkg_query dpkg-query NO_CACHE)
  if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND dpkg_query
      AND DIGIT_SWAP_DEBIAN_ARCHITECTURE)
    set(missing "")
    foreach(runtime IN ITEMS libc6 libstdc++6)
      execute_process(COMMAND ${dpkg_query} -W -f=\${db:Status-Abbrev}
        ${runtime}:${DIGIT_SWAP_DEBIAN_ARCHITECTURE}
        OUTPUT_VARIABLE status RESULT_VARIABLE not_known ERROR_QUIET)
      if(not_known OR NOT status MATCHES "^ii")
        list(APPEND missing ${runtime}:${DIGIT_SWAP_DEBIAN_ARCHITECTURE})
      endif()
    endforeach()
    if(missing)
      list(JOIN missing " " missing)
      message(FATAL_ERROR "The Debian package for ${DIGIT_SWAP_DEBIAN_ARCHITECTURE} cannot be "
        "made here: dpkg-shlibdeps needs Debian's ${missing} installed, to learn what the "
        "program depends on. Install what is missing (dpkg --add-architecture "
        "${DIGIT_SWAP_DEBIAN_ARCHITECTURE}, apt-get update, then apt-get install ${missing}): apt "
        "can only where this Debian release has them at the version of this system's own "
        "libc6 and libstdc++6. Or build the static tarball instead (preset "
        "static-${DIGIT_SWAP_DEBIAN_ARCHITECTURE}).")
    endif()
  endif()
endif()
# Left to itself, CPack would name this machine's architecture: a cross
# build's package is for the target's, as Debian names it.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND DIGIT_SWAP_DEBIAN_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${DIGIT_SWAP_DEBIAN_ARCHITECTURE})
endif()

include(CPack)
