# A post-build script of CPack's. The three members of a Debian package
# (debian-binary, control.tar.gz, data.tar.gz) are files that CPack writes
# and then puts into the package with the modes they got, which follow the
# packer's umask: 0664 under a umask of 002. dpkg-deb gives every member
# 0644; so does this, in place, so that the package does not depend on the
# umask. The ar header of each member is 60 bytes of text: its mode is the
# 8 characters at offset 40, its size the 10 at offset 48, and the member's
# data, padded to an even length, follows it.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  find_program(DIGIT_SWAP_DD dd REQUIRED)
  file(SIZE ${package} package_size)
  file(WRITE ${package}.mode "100644  ")
  set(offset 8)
  while(offset LESS package_size)
    file(READ ${package} header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 58 2 magic)
    if(NOT magic STREQUAL "`\n")
      message(FATAL_ERROR "${package} holds no ar header at byte ${offset}")
    endif()
    string(SUBSTRING "${header}" 48 10 size)
    string(STRIP "${size}" size)
    math(EXPR mode_at "${offset} + 40")
    execute_process(COMMAND ${DIGIT_SWAP_DD} of=${package} bs=1 seek=${mode_at} conv=notrunc status=none
      INPUT_FILE ${package}.mode COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR offset "${offset} + 60 + ${size} + ${size} % 2")
  endwhile()
  file(REMOVE ${package}.mode)
endforeach()
