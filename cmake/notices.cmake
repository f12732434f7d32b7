# The copyright notices of the libraries linked into the program, for the
# packages whose program carries them: the static Linux program holds the
# C library and the C++ and GCC runtimes, and a MinGW-w64 program (linked
# statically there always) the C++ and GCC runtimes, the MinGW-w64 runtime
# and winpthreads. A program linked dynamically carries none of them: it
# uses the system's, which come with their own notices.
#
# Each notice is the Debian copyright file of the package that holds the
# library the compiler links, found when the build is configured, and it is
# installed under the names of the libraries it covers. Where one cannot be
# found, packing stops (see cpack_project.cmake): the package would carry a
# library without its notice.
#
# Zig links into every program the libc++ that it builds from its own
# sources, and on Linux musl: their notices are in no Debian package, and
# no package is made of its builds, which are there to check the program.
if(DIGIT_SWAP_ZIG_TOOLS)
  string(CONCAT CPACK_DIGIT_SWAP_NO_PACKAGE "No package is made of a build by Zig: its "
    "program holds libraries whose copyright notices the build does not gather.")
  return()
elseif(DIGIT_SWAP_STATIC AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(linked glibc=libc.a libstdc++=libstdc++.a libgcc=libgcc.a)
  set(notice_destination ${CMAKE_INSTALL_DATAROOTDIR}/doc/${DIGIT_SWAP_PACKAGE_NAME}/notices)
elseif(MINGW)
  set(linked libstdc++=libstdc++.a libgcc=libgcc.a mingw-w64-runtime=libmingwex.a
    winpthreads=libwinpthread.a)
  set(notice_destination notices)
else()
  return()
endif()

find_program(DIGIT_SWAP_DPKG_QUERY dpkg-query)
set(notice_files "")
set(missing "")
foreach(pair IN LISTS linked)
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 name)
  list(GET pair 1 library)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(copyright "")
  if(IS_ABSOLUTE "${path}" AND DIGIT_SWAP_DPKG_QUERY)
    # dpkg knows a file by the path its package gave it, which a merged /usr
    # may not be the real one.
    get_filename_component(path ${path} ABSOLUTE)
    file(REAL_PATH ${path} real_path)
    foreach(candidate IN ITEMS ${path} ${real_path})
      execute_process(COMMAND ${DIGIT_SWAP_DPKG_QUERY} -S ${candidate}
        OUTPUT_VARIABLE owner RESULT_VARIABLE not_found ERROR_QUIET)
      if(NOT not_found AND owner MATCHES "^([^:, ]+)")
        set(copyright /usr/share/doc/${CMAKE_MATCH_1}/copyright)
        break()
      endif()
    endforeach()
  endif()
  if(NOT EXISTS "${copyright}")
    list(APPEND missing ${name})
    continue()
  endif()
  # Several libraries of one package share its notice, under all their names.
  file(REAL_PATH ${copyright} copyright)
  string(MAKE_C_IDENTIFIER ${copyright} key)
  if(${copyright} IN_LIST notice_files)
    string(APPEND notice_names_${key} -${name})
  else()
    list(APPEND notice_files ${copyright})
    set(notice_names_${key} ${name})
  endif()
endforeach()

if(missing)
  list(JOIN missing ", " missing)
  message(WARNING "No copyright notice was found for ${missing}, which the program is "
    "linked with: it is taken from the Debian package (/usr/share/doc/PACKAGE/copyright) "
    "that holds the library. The program builds, but its package is not made without it.")
  set(CPACK_DIGIT_SWAP_MISSING_NOTICES ${missing})
endif()
foreach(copyright IN LISTS notice_files)
  string(MAKE_C_IDENTIFIER ${copyright} key)
  install(FILES ${copyright} DESTINATION ${notice_destination} RENAME ${notice_names_${key}}.txt)
endforeach()
