# The tools that make the packages, each with what it does and the Debian
# package that brings it. pack.cmake uses the first five. A preset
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
find_program(DIGIT_SWAP_TOUCH touch)
# Without dpkg-shlibdeps CPack only warns, and packs a package that depends
# on nothing.
find_program(DIGIT_SWAP_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(DIGIT_SWAP_FILE file)
# Each tool: what it does, and its Debian package.
set(tool_TAR "GNU tar, which packs the archives," tar)
set(tool_GZIP "gzip, which compresses the tarball," gzip)
set(tool_BSDTAR "bsdtar, which writes the zip," libarchive-tools)
set(tool_DPKG_DEB "dpkg-deb, which packs the Debian package," dpkg)
set(tool_TOUCH "touch, which dates the files of the Debian package," coreutils)
set(tool_DPKG_SHLIBDEPS "dpkg-shlibdeps, which works out what the package depends on," dpkg-dev)
set(tool_FILE "file, by which CPack picks out the programs for dpkg-shlibdeps," file)

# Each package: its name, and the tools it needs.
set(needs_DEB "The Debian package" DPKG_DEB TOUCH DPKG_SHLIBDEPS FILE)
set(needs_TGZ "The tarball" TAR GZIP)
set(needs_ZIP "The zip" TAR BSDTAR)
foreach(generator IN ITEMS DEB TGZ ZIP)
  set(missing_tools "")
  set(missing "")
  set(tools ${needs_${generator}})
  list(POP_FRONT tools name)
  foreach(tool IN LISTS tools)
    if(NOT DIGIT_SWAP_${tool})
      list(GET tool_${tool} 0 does)
      list(GET tool_${tool} 1 package)
      list(APPEND missing_tools "${does}")
      list(APPEND missing ${package})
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
  string(CONCAT CPACK_DIGIT_SWAP_${generator}_MISSING "${name} cannot be made here: "
    "${missing_tools} ${verb} not found. Install what is missing (Debian: apt-get install "
    "${missing}).")
endforeach()
# The presets of a package stop here; a Windows build is made for its zip.
set(otherwise "Or take the preset default, which builds and tests the program without packing it.")
if(DIGIT_SWAP_DEB AND CPACK_DIGIT_SWAP_DEB_MISSING)
  message(FATAL_ERROR "${CPACK_DIGIT_SWAP_DEB_MISSING} ${otherwise}")
elseif(DIGIT_SWAP_STATIC AND NOT WIN32 AND CPACK_DIGIT_SWAP_TGZ_MISSING)
  message(FATAL_ERROR "${CPACK_DIGIT_SWAP_TGZ_MISSING} ${otherwise}")
elseif(WIN32 AND CPACK_DIGIT_SWAP_ZIP_MISSING)
  message(FATAL_ERROR "${CPACK_DIGIT_SWAP_ZIP_MISSING}")
endif()
foreach(tool IN ITEMS TAR GZIP BSDTAR DPKG_DEB TOUCH)
  set(CPACK_DIGIT_SWAP_${tool} ${DIGIT_SWAP_${tool}})
endforeach()
