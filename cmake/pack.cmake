# A post-build script of CPack's: it packs each package again from CPack's
# own staging tree, with the standard tool of its format, over the one CPack
# made. doc/packaging.md says what each tool gives that CPack does not; the
# tools are those that packing_tools.cmake found.
# Without its tool, CPack's own package, not the one to hand out, goes.
if(CPACK_DIGIT_SWAP_${CPACK_GENERATOR}_MISSING)
  file(REMOVE ${CPACK_PACKAGE_FILES})
  message(FATAL_ERROR "${CPACK_DIGIT_SWAP_${CPACK_GENERATOR}_MISSING}")
endif()

# Entries timed at SOURCE_DATE_EPOCH where it is set. The top folder, which
# CPack made under the packer's umask, as 0755 as the rest.
set(epoch "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch --mtime=@$ENV{SOURCE_DATE_EPOCH})
endif()
set(tar ${CMAKE_COMMAND} -E env LC_ALL=C ${CPACK_DIGIT_SWAP_TAR} --format=ustar --sort=name
  --owner=root:0 --group=root:0 --mode=go-w ${epoch}
  -C ${CPACK_TOPLEVEL_DIRECTORY} -cf - ${CPACK_PACKAGE_FILE_NAME})
set(directory_mode
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.tar\\.gz$")
    execute_process(COMMAND ${tar} COMMAND ${CPACK_DIGIT_SWAP_GZIP} -9n
      OUTPUT_FILE ${package} COMMAND_ERROR_IS_FATAL ANY)
  elseif(package MATCHES "\\.zip$")
    # A zip keeps each entry's time as a local time: in UTC, the same in
    # every time zone.
    execute_process(COMMAND ${tar}
      COMMAND ${CMAKE_COMMAND} -E env TZ=UTC0 LC_ALL=C
        ${CPACK_DIGIT_SWAP_BSDTAR} --format=zip -cf ${package} @-
      COMMAND_ERROR_IS_FATAL ANY)
  elseif(package MATCHES "\\.deb$")
    # The staging tree holds the installed files, and beside them CPack's
    # control files and its own members: dpkg-deb packs the files, with the
    # control files in DEBIAN. It keeps the modes it finds, and CPack made
    # these under the packer's umask.
    set(tree ${CPACK_TEMPORARY_DIRECTORY})
    file(REMOVE ${tree}/debian-binary ${tree}/control.tar.gz ${tree}/data.tar.gz)
    file(MAKE_DIRECTORY ${tree}/DEBIAN)
    file(CHMOD ${tree} ${tree}/DEBIAN PERMISSIONS ${directory_mode})
    foreach(control IN ITEMS control md5sums)
      file(RENAME ${tree}/${control} ${tree}/DEBIAN/${control})
      file(CHMOD ${tree}/DEBIAN/${control} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endforeach()
    # dpkg-deb times its entries at SOURCE_DATE_EPOCH only where they are
    # newer; the files installed from the sources keep their own times.
    if(epoch)
      file(GLOB_RECURSE entries LIST_DIRECTORIES true ${tree}/*)
      execute_process(COMMAND ${CPACK_DIGIT_SWAP_TOUCH} -h -d @$ENV{SOURCE_DATE_EPOCH}
        ${tree} ${entries} COMMAND_ERROR_IS_FATAL ANY)
    endif()
    execute_process(COMMAND ${CPACK_DIGIT_SWAP_DPKG_DEB} --root-owner-group -Zgzip -z9
      --build ${tree} ${package} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
