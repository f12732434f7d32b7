# The tools that make the packages, each with what it does and the Debian
# package that brings it. pack.cmake packs with the first four. A preset
# made for a package (deb, static, windows) stops here, naming the Debian
# packages of what it lacks, rather than after the build and the tests;
# any other build's packing stops with the same words.
function(digit_swap_gnu_tar result tar)
  execute_process(COMMAND ${tar} --version OUTPUT_VARIABLE version ERROR_QUIET)
  if(NOT version MATCHES "^tar \\(GNU tar\\)")
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()
# GNU tar is gtar where tar is another.
find_program(DIGIT_SWAP_TAR NAMES gtar tar VALIDATOR digit_swap_gnu_tar)
find_program(DIGIT_SWAP_GZIP gzip)
find_program(DIGIT_SWAP_BSDTAR bsdtar)
find_program(DIGIT_SWAP_DPKG_DEB dpkg-deb)
# Without dpkg-shlibdeps CPack only warns, and packs a package that depends
# on nothing.
find_program(DIGIT_SWAP_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(DIGIT_SWAP_FILE file)
set(TAR_does "GNU tar, which packs the archives," TAR_package tar)
set(GZIP_does "gzip, which compresses the tarball," GZIP_package gzip)
set(BSDTAR_does "bsdtar, which writes the zip," BSDTAR_package libarchive-tools)
set(DPKG_DEB_does "dpkg-deb, which packs the Debian package," DPKG_DEB_package dpkg)
set(DPKG_SHLIBDEPS_does "dpkg-shlibdeps, which works out what the package depends on,"
  DPKG_SHLIBDEPS_package dpkg-dev)
set(FILE_does "file, by which CPack picks out the programs for dpkg-shlibdeps,"
  FILE_package file)

# What each package needs.
set(DEB_name "The Debian package" DEB_tools DPKG_DEB DPKG_SHLIBDEPS FILE)
set(TGZ_name "The tarball" TGZ_tools TAR GZIP)
set(ZIP_name "The zip" ZIP_tools TAR BSDTAR)
foreach(generator IN ITEMS DEB TGZ ZIP)
  set(missing_tools "")
  set(missing "")
  foreach(tool IN LISTS ${generator}_tools)
    if(NOT DIGIT_SWAP_${tool})
      list(APPEND missing_tools "${${tool}_does}")
      list(APPEND missing ${${tool}_package})
    endif()
  endforeach()
  list(LENGTH missing count)
  if(count EQUAL 0)
    continue()
  endif()
  set(verb was)
  if(count GREATER 1)
    set(verb were)
  endif()
  list(JOIN missing_tools " and " missing_tools)
  list(JOIN missing " " missing)
  string(CONCAT CPACK_DIGIT_SWAP_${generator}_MISSING "${${generator}_name} cannot be made here: "
    "${missing_tools} ${verb} not found. Install what is missing (Debian: apt-get install "
    "${missing}), or take the preset default, which builds and tests the program without "
    "packing it.")
endforeach()
# A Windows build is made for its zip.
if(DIGIT_SWAP_DEB AND CPACK_DIGIT_SWAP_DEB_MISSING)
  message(FATAL_ERROR "${CPACK_DIGIT_SWAP_DEB_MISSING}")
elseif(DIGIT_SWAP_STATIC AND NOT WIN32 AND CPACK_DIGIT_SWAP_TGZ_MISSING)
  message(FATAL_ERROR "${CPACK_DIGIT_SWAP_TGZ_MISSING}")
elseif(WIN32 AND CPACK_DIGIT_SWAP_ZIP_MISSING)
  message(FATAL_ERROR "${CPACK_DIGIT_SWAP_ZIP_MISSING}")
endif()
foreach(tool IN ITEMS TAR GZIP BSDTAR DPKG_DEB)
  set(CPACK_DIGIT_SWAP_${tool} ${DIGIT_SWAP_${tool}})
endforeach()
