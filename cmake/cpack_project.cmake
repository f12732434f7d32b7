# Read by cpack itself, once for each generator, however it was started: the
# package presets, the package target or a plain cpack in the build tree.
# What is set here holds for every way of packing.

# A zip keeps each entry's time as a local time. Packed in UTC, the same
# sources give the same zip in every time zone. Reading the clock once after
# the change makes the C library take the new zone up, even where something
# in cpack has asked it for local time before.
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(ENV{TZ} UTC0)
  string(TIMESTAMP digit_swap_packing_hour "%H")
endif()

# What CPack leaves to the packer's umask or user, each generator's
# post-build script sets in the package it made.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_member_modes.cmake)
else()
  set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/archive_owner.cmake)
endif()

if(CPACK_DIGIT_SWAP_MISSING_NOTICES)
  message(FATAL_ERROR "The program in this package has ${CPACK_DIGIT_SWAP_MISSING_NOTICES} "
    "linked into it, but no copyright notice was found for it when the build was configured, "
    "and the package would go without. See the configure step's warning.")
endif()
