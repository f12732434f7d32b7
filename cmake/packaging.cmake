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

# The same sources give the same package, whoever packs them and however:
# its entries belong to root, folders get 0755 whatever the packer's umask
# (install() sets the files' own modes), and cpack_project.cmake sets, for
# cpack itself, what the packer's environment would otherwise decide. The
# archives' owner is CPack's to set from 4.3 on; archive_owner.cmake sets
# it after packing, whatever the version.
set(CPACK_ARCHIVE_UID 0)
set(CPACK_ARCHIVE_GID 0)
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
  # that the compiler's processor name, arm, does not tell apart.
  set(DIGIT_SWAP_DEBIAN_ARCHITECTURE "")
  find_program(DIGIT_SWAP_DPKG_ARCHITECTURE dpkg-architecture)
  if(DIGIT_SWAP_DPKG_ARCHITECTURE AND CMAKE_CROSSCOMPILING)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
      OUTPUT_VARIABLE target OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    # It warns that the compiler that CC names is not one for the target.
    execute_process(COMMAND ${DIGIT_SWAP_DPKG_ARCHITECTURE} -t ${target} -qDEB_HOST_ARCH
      OUTPUT_VARIABLE DIGIT_SWAP_DEBIAN_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
  elseif(DIGIT_SWAP_DPKG_ARCHITECTURE)
    execute_process(COMMAND ${DIGIT_SWAP_DPKG_ARCHITECTURE} -qDEB_HOST_ARCH
      OUTPUT_VARIABLE DIGIT_SWAP_DEBIAN_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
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
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# man digit_swap needs man, which a minimal system lacks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS man-db)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without dpkg-shlibdeps CPack only warns, and packs a package that depends
# on nothing; without file, by which CPack picks out the programs for
# dpkg-shlibdeps, it fails, but only after the build and the tests. A build
# meant for a Debian package stops at once instead, and names the Debian
# packages that bring them.
if(DIGIT_SWAP_DEB)
  find_program(dpkg_shlibdeps dpkg-shlibdeps NO_CACHE)
  find_program(file_program file NO_CACHE)
  set(missing_tools "")
  set(missing "")
  if(NOT dpkg_shlibdeps)
    list(APPEND missing_tools "dpkg-shlibdeps, which works out what the package depends on,")
    list(APPEND missing dpkg-dev)
  endif()
  if(NOT file_program)
    list(APPEND missing_tools "file, by which CPack picks out the programs for dpkg-shlibdeps,")
    list(APPEND missing file)
  endif()
  list(LENGTH missing count)
  if(count GREATER 0)
    set(verb was)
    if(count GREATER 1)
      set(verb were)
    endif()
    list(JOIN missing_tools " and " missing_tools)
    list(JOIN missing " " missing)
    message(FATAL_ERROR "The Debian package cannot be made here: ${missing_tools} ${verb} not "
      "found. Install what is missing (Debian: apt-get install ${missing}), or take the preset "
      "default, which builds and tests the program without packing it.")
  endif()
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
