# Read by cpack itself, once for each generator, however it was started: the
# package presets, the package target or a plain cpack in the build tree.
# What is set here holds for every way of packing.

# CPack stages each package; pack.cmake packs it, with the tool of its
# format.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/pack.cmake)

if(CPACK_DIGIT_SWAP_NO_PACKAGE)
  message(FATAL_ERROR "${CPACK_DIGIT_SWAP_NO_PACKAGE}")
elseif(CPACK_DIGIT_SWAP_MISSING_NOTICES)
  message(FATAL_ERROR "The program in this package has ${CPACK_DIGIT_SWAP_MISSING_NOTICES} "
    "linked into it, but no copyright notice was found for it when the build was configured, "
    "and the package would go without. See the configure step's warning.")
endif()
