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

# CPack before 4.3 gives the archives' entries the packer's own user and
# group, and an archive made by a normal user then unpacks, for root, into
# files owned by that user's id on another machine. The Debian package sets
# root itself, and 4.3 on keeps to CPACK_ARCHIVE_UID and CPACK_ARCHIVE_GID.
if(CPACK_GENERATOR MATCHES "^(TGZ|ZIP)$" AND CMAKE_VERSION VERSION_LESS 4.3 AND CMAKE_HOST_UNIX)
  execute_process(COMMAND id -u OUTPUT_VARIABLE digit_swap_packer OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE digit_swap_id_failed)
  if(digit_swap_id_failed OR NOT digit_swap_packer STREQUAL "0")
    message(FATAL_ERROR "CPack ${CMAKE_VERSION} would make every file in the "
      "${CPACK_GENERATOR} package owned by user ${digit_swap_packer}, the one packing it, "
      "instead of root. Pack as root, or under fakeroot, as in: fakeroot cpack --preset static, "
      "or fakeroot cmake --build build/windows --target package.")
  endif()
endif()

if(CPACK_DIGIT_SWAP_MISSING_NOTICES)
  message(FATAL_ERROR "The program in this package has ${CPACK_DIGIT_SWAP_MISSING_NOTICES} "
    "linked into it, but no copyright notice was found for it when the build was configured, "
    "and the package would go without. See the configure step's warning.")
endif()
