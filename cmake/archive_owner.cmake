# A post-build script of CPack's. CPack before 4.3 gives each entry of a
# tarball or a zip the owner of the file it packs, the packer: an archive
# that a normal user made would unpack, for root, into files owned by that
# user's number on another machine. This gives every entry to root (user
# and group 0, named root in a tarball), in place, so that the archive is
# the same whoever packs it, with no fakeroot. A Debian package's own
# tarballs CPack already gives to root.
#
# A tarball is unpacked from its gzip, each 512-byte ustar header given
# root's fields and its checksum again, and packed into gzip anew, by the
# same library as CPack's own and with the same settings, so that an
# archive that root packed comes out unchanged. In a zip the owner is in
# each entry's Info-ZIP Unix extra field (0x7875), in its local header and
# in the central directory; the data and its CRC stay as they are.

find_program(DIGIT_SWAP_DD dd REQUIRED)
find_program(DIGIT_SWAP_GZIP gzip REQUIRED)

# Writes `text` over the file's bytes from `offset` on.
function(put_text file offset text)
  file(WRITE ${file}.put "${text}")
  execute_process(COMMAND ${DIGIT_SWAP_DD} of=${file} bs=1 seek=${offset} conv=notrunc status=none
    INPUT_FILE ${file}.put COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${file}.put)
endfunction()

# Writes `count` zero bytes over the file's bytes from `offset` on.
function(put_zeros file offset count)
  execute_process(COMMAND ${DIGIT_SWAP_DD} if=/dev/zero of=${file} bs=1 seek=${offset}
    count=${count} conv=notrunc status=none COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The little-endian number of `size` bytes at byte `at` of `hex`, a file's
# bytes as read in hexadecimal.
function(little_endian hex at size out)
  set(value 0)
  math(EXPR last "${size} - 1")
  foreach(i RANGE ${last})
    math(EXPR digit_at "(${at} + ${i}) * 2")
    string(SUBSTRING "${hex}" ${digit_at} 2 byte)
    math(EXPR value "${value} + (0x${byte} << (8 * ${i}))")
  endforeach()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

# The ustar fields of an entry owned by root, each as wide as its field:
# user and group number in octal (as libarchive writes them), then the user
# and group names, padded with zero bytes.
string(HEX "000000 " root_number) # then the zero byte both fields end with
string(HEX "root" root_name)
string(REPEAT "00" 28 name_padding)
string(APPEND root_name ${name_padding})

function(give_tarball_to_root package)
  string(REGEX REPLACE "\\.gz$" "" tar ${package})
  execute_process(COMMAND ${DIGIT_SWAP_GZIP} -dc ${package} OUTPUT_FILE ${tar}
    COMMAND_ERROR_IS_FATAL ANY)
  file(SIZE ${tar} tar_size)
  set(offset 0)
  while(offset LESS tar_size)
    file(READ ${tar} header OFFSET ${offset} LIMIT 512 HEX)
    # Two blocks of zeros end the archive.
    if(header MATCHES "^(00)+$")
      break()
    endif()
    string(SUBSTRING "${header}" 514 10 magic)
    if(NOT magic STREQUAL "7573746172") # ustar
      message(FATAL_ERROR "${package} holds no ustar header at byte ${offset}")
    endif()
    string(SUBSTRING "${header}" 312 2 type)
    if(type MATCHES "^(78|67)$") # a pax header: x or g
      # Its records would stand over the header's own fields.
      string(SUBSTRING "${header}" 248 22 size)
      string(HEX "uid=" uid)
      string(HEX "gid=" gid)
      string(HEX "uname=" uname)
      string(HEX "gname=" gname)
      file(READ ${tar} records OFFSET ${offset} LIMIT 1024 HEX)
      if(records MATCHES "${uid}|${gid}|${uname}|${gname}")
        message(FATAL_ERROR "${package} names an owner in a pax header at byte ${offset}")
      endif()
    endif()
    string(SUBSTRING "${header}" 216 14 user)
    string(SUBSTRING "${header}" 232 14 group)
    string(SUBSTRING "${header}" 530 64 user_name)
    string(SUBSTRING "${header}" 594 64 group_name)
    if(NOT user STREQUAL root_number OR NOT group STREQUAL root_number
        OR NOT user_name STREQUAL root_name OR NOT group_name STREQUAL root_name)
      math(EXPR at "${offset} + 108")
      put_text(${tar} ${at} "000000 ")
      math(EXPR at "${offset} + 116")
      put_text(${tar} ${at} "000000 ")
      foreach(name_at IN ITEMS 265 297)
        math(EXPR at "${offset} + ${name_at}")
        put_zeros(${tar} ${at} 32)
        put_text(${tar} ${at} "root")
      endforeach()
      # The checksum: the sum of the header's bytes, its own 8 taken as
      # blanks, in six octal digits, then a zero byte and a blank.
      file(READ ${tar} header OFFSET ${offset} LIMIT 512 HEX)
      string(SUBSTRING "${header}" 0 296 before)
      string(SUBSTRING "${header}" 312 -1 after)
      string(REGEX MATCHALL ".." bytes "${before}${after}")
      set(sum 256) # eight blanks
      foreach(byte IN LISTS bytes)
        math(EXPR sum "${sum} + 0x${byte}")
      endforeach()
      set(octal "")
      foreach(place RANGE 5)
        math(EXPR digit "${sum} % 8")
        math(EXPR sum "${sum} / 8")
        string(PREPEND octal ${digit})
      endforeach()
      math(EXPR at "${offset} + 148")
      put_text(${tar} ${at} "${octal}")
    endif()
    string(SUBSTRING "${header}" 248 22 size_hex)
    string(REGEX MATCHALL ".." size_bytes "${size_hex}")
    set(size 0)
    foreach(byte IN LISTS size_bytes)
      if(byte MATCHES "^3[0-7]$")
        string(SUBSTRING ${byte} 1 1 digit)
        math(EXPR size "${size} * 8 + ${digit}")
      endif()
    endforeach()
    math(EXPR offset "${offset} + 512 + (${size} + 511) / 512 * 512")
  endwhile()
  file(ARCHIVE_CREATE OUTPUT ${package} PATHS ${tar} FORMAT raw COMPRESSION GZip)
  file(REMOVE ${tar})
endfunction()

function(give_zip_to_root package)
  file(SIZE ${package} zip_size)
  # The end of the central directory: its last 22 bytes, as CPack writes no
  # comment.
  math(EXPR end_at "${zip_size} - 22")
  file(READ ${package} end OFFSET ${end_at} HEX)
  if(NOT end MATCHES "^504b0506")
    message(FATAL_ERROR "${package} does not end with a zip's central directory")
  endif()
  little_endian("${end}" 10 2 entries)
  little_endian("${end}" 16 4 central_at)
  set(central_length 0)
  foreach(entry RANGE 1 ${entries})
    file(READ ${package} central OFFSET ${central_at} LIMIT 46 HEX)
    if(NOT central MATCHES "^504b0102")
      message(FATAL_ERROR "${package} has no central directory entry at byte ${central_at}")
    endif()
    little_endian("${central}" 28 2 name_length)
    little_endian("${central}" 30 2 extra_length)
    little_endian("${central}" 32 2 comment_length)
    little_endian("${central}" 42 4 local_at)
    math(EXPR extra_at "${central_at} + 46 + ${name_length}")
    give_extra_to_root(${package} ${extra_at} ${extra_length})
    file(READ ${package} local OFFSET ${local_at} LIMIT 30 HEX)
    if(NOT local MATCHES "^504b0304")
      message(FATAL_ERROR "${package} has no local header at byte ${local_at}")
    endif()
    little_endian("${local}" 26 2 local_name_length)
    little_endian("${local}" 28 2 local_extra_length)
    math(EXPR extra_at "${local_at} + 30 + ${local_name_length}")
    give_extra_to_root(${package} ${extra_at} ${local_extra_length})
    math(EXPR central_at "${central_at} + 46 + ${name_length} + ${extra_length} + ${comment_length}")
  endforeach()
endfunction()

# The Info-ZIP Unix field among an entry's extra fields, `length` bytes at
# `at`: tag 0x7875, its size, version 1, then the size and the value of the
# user number and of the group number.
function(give_extra_to_root package at length)
  if(length EQUAL 0)
    return()
  endif()
  file(READ ${package} extra OFFSET ${at} LIMIT ${length} HEX)
  set(field 0)
  while(field LESS length)
    little_endian("${extra}" ${field} 2 tag)
    little_endian("${extra}" ${field}+2 2 size)
    if(tag EQUAL 0x7875)
      math(EXPR user_size_at "${field} + 5")
      little_endian("${extra}" ${user_size_at} 1 user_size)
      math(EXPR group_size_at "${user_size_at} + 1 + ${user_size}")
      little_endian("${extra}" ${group_size_at} 1 group_size)
      math(EXPR user_at "${at} + ${user_size_at} + 1")
      put_zeros(${package} ${user_at} ${user_size})
      math(EXPR group_at "${at} + ${group_size_at} + 1")
      put_zeros(${package} ${group_at} ${group_size})
    endif()
    math(EXPR field "${field} + 4 + ${size}")
  endwhile()
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.tar\\.gz$")
    give_tarball_to_root(${package})
  elseif(package MATCHES "\\.zip$")
    give_zip_to_root(${package})
  endif()
endforeach()
