# A post-build script of CPack's, for the tarball and the zip: it gives
# every entry to root, and adds an entry for the archive's top folder.
# When it can go: the first part once the project requires CMake 4.3,
# whose CPack gives the entries to CPACK_ARCHIVE_UID and CPACK_ARCHIVE_GID
# (packaging.cmake sets them; policy CMP0206), if it also names them root
# in a tarball, which has not been checked. The second part no CPack is
# known to make unneeded: its archives list what is in the top folder, but
# not the folder itself.
#
# CPack before 4.3 gives each entry of a tarball or a zip the owner of the
# file it packs, the packer: an archive that a normal user made would
# unpack, for root, into files owned by that user's number on another
# machine. This gives every entry to root (user and group 0, named root in
# a tarball), in place, so that the archive is the same whoever packs it,
# with no fakeroot. A Debian package's own tarballs CPack already gives to
# root. And as tar and zip do, the archive begins with its top folder's own
# entry, so that the folder is made with the mode and time of the archive's
# other folders, not with whatever the unpacker's umask and clock give.
#
# A tarball is unpacked from its gzip, each 512-byte ustar header given
# root's fields and its checksum again, a header for the top folder put
# before the first, and packed into gzip anew, by the same library as
# CPack's own and with the same settings. In a zip the owner is in each
# entry's Info-ZIP Unix extra field (0x7875), in its local header and in
# the central directory; the data and its CRC stay as they are. The top
# folder's entry is made from those of the first folder inside it, with
# the top folder's name: in a tarball its header, in a zip its local
# header and its central directory entry.

find_program(DIGIT_SWAP_DD dd REQUIRED)
find_program(DIGIT_SWAP_GZIP gzip REQUIRED)
find_program(DIGIT_SWAP_PRINTF printf REQUIRED)
find_program(DIGIT_SWAP_CAT cat REQUIRED)

# Writes the bytes that `hex` spells into a file of their own.
function(write_hex file hex)
  string(REGEX MATCHALL ".." bytes "${hex}")
  set(format "")
  foreach(byte IN LISTS bytes)
    math(EXPR value "0x${byte}")
    math(EXPR high "${value} / 64")
    math(EXPR middle "${value} / 8 % 8")
    math(EXPR low "${value} % 8")
    string(APPEND format "\\${high}${middle}${low}")
  endforeach()
  execute_process(COMMAND ${DIGIT_SWAP_PRINTF} "${format}" OUTPUT_FILE ${file}
    COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The `size` bytes, little-endian, of `value`, in hexadecimal.
function(little_endian_hex value size out)
  set(hex "")
  foreach(i RANGE 1 ${size})
    math(EXPR byte "${value} % 256" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR value "${value} / 256")
    string(REGEX REPLACE "^0x" "" byte ${byte})
    string(LENGTH "${byte}" length)
    if(length EQUAL 1)
      string(PREPEND byte 0)
    endif()
    string(APPEND hex ${byte})
  endforeach()
  set(${out} ${hex} PARENT_SCOPE)
endfunction()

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
      file(READ ${tar} header OFFSET ${offset} LIMIT 512 HEX)
      tar_checksum("${header}" checksum)
      math(EXPR at "${offset} + 148")
      put_text(${tar} ${at} "${checksum}")
    endif()
    # The path's first part, from the name prefix where ustar split the
    # path, else from the name.
    string(SUBSTRING "${header}" 690 310 path)
    if(path MATCHES "^(00)+$")
      string(SUBSTRING "${header}" 0 200 path)
    endif()
    first_part("${path}" top)
    if(type MATCHES "^(78|67)$")
    elseif(NOT DEFINED top_folder)
      set(top_folder ${top})
    elseif(NOT top STREQUAL top_folder)
      message(FATAL_ERROR "${package} holds more than one entry at its top")
    endif()
    if(NOT DEFINED folder AND type STREQUAL "35") # 5, a folder
      set(folder ${offset})
    endif()
    string(LENGTH "${top}" length)
    string(SUBSTRING "${path}" ${length} -1 after_top)
    if(after_top MATCHES "^2f(00)*$")
      set(has_top ON)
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
  if(has_top)
    file(ARCHIVE_CREATE OUTPUT ${package} PATHS ${tar} FORMAT raw COMPRESSION GZip)
    file(REMOVE ${tar})
    return()
  endif()
  if(NOT DEFINED folder)
    message(FATAL_ERROR "${package} holds no folder to make its top folder's entry from")
  endif()
  # The top folder's header: the folder's, with the top folder's name (and
  # its slash) and no name prefix.
  file(READ ${tar} header OFFSET ${folder} LIMIT 512 HEX)
  string(LENGTH "${top_folder}2f" name_length)
  math(EXPR padding "(200 - ${name_length}) / 2")
  string(REPEAT "00" ${padding} name_padding)
  string(SUBSTRING "${header}" 200 490 fields)
  string(REPEAT "00" 155 no_prefix)
  string(SUBSTRING "${header}" 1000 24 rest)
  set(header "${top_folder}2f${name_padding}${fields}${no_prefix}${rest}")
  tar_checksum("${header}" checksum)
  string(HEX "${checksum}" checksum)
  string(APPEND checksum 0020)
  string(SUBSTRING "${header}" 0 296 before)
  string(SUBSTRING "${header}" 312 -1 after)
  write_hex(${tar}.top "${before}${checksum}${after}")
  execute_process(COMMAND ${DIGIT_SWAP_CAT} ${tar}.top ${tar} OUTPUT_FILE ${tar}.whole
    COMMAND_ERROR_IS_FATAL ANY)
  file(RENAME ${tar}.whole ${tar})
  file(REMOVE ${tar}.top)
  file(ARCHIVE_CREATE OUTPUT ${package} PATHS ${tar} FORMAT raw COMPRESSION GZip)
  file(REMOVE ${tar})
endfunction()

# The first part of a path given in hexadecimal, up to its first slash:
# the whole path where it has none, as the top folder has, but no entry in
# it.
function(first_part path out)
  string(REGEX MATCHALL ".." bytes "${path}")
  set(part "")
  foreach(byte IN LISTS bytes)
    if(byte MATCHES "^(2f|00)$")
      break()
    endif()
    string(APPEND part ${byte})
  endforeach()
  set(${out} ${part} PARENT_SCOPE)
endfunction()

# The checksum of a ustar header, given in hexadecimal: the sum of its
# bytes, its own 8 taken as blanks, in six octal digits, then a zero byte
# and a blank. Returned as the text of its first seven; the blank is there.
function(tar_checksum header out)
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
  set(${out} "${octal}" PARENT_SCOPE)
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

# Puts the top folder's entry first, in the local headers and in the
# central directory, and counts it in the end of the central directory.
function(give_zip_its_top_folder package)
  file(SIZE ${package} zip_size)
  math(EXPR end_at "${zip_size} - 22")
  file(READ ${package} end OFFSET ${end_at} HEX)
  little_endian("${end}" 10 2 entries)
  little_endian("${end}" 12 4 central_size)
  little_endian("${end}" 16 4 central_at)
  file(READ ${package} central OFFSET ${central_at} LIMIT ${central_size} HEX)
  # The first folder's entry, and the top folder's name.
  set(at 0)
  foreach(entry RANGE 1 ${entries})
    little_endian("${central}" ${at}+28 2 name_length)
    little_endian("${central}" ${at}+30 2 extra_length)
    little_endian("${central}" ${at}+32 2 comment_length)
    math(EXPR name_at "(${at} + 46) * 2")
    math(EXPR name_digits "${name_length} * 2")
    string(SUBSTRING "${central}" ${name_at} ${name_digits} name)
    first_part("${name}" top)
    if(name STREQUAL "${top}2f")
      return()
    endif()
    if(NOT DEFINED folder_at AND name MATCHES "2f$")
      set(folder_at ${at})
      set(folder_name_length ${name_length})
      math(EXPR folder_length "46 + ${name_length} + ${extra_length} + ${comment_length}")
    endif()
    math(EXPR at "${at} + 46 + ${name_length} + ${extra_length} + ${comment_length}")
  endforeach()
  if(NOT DEFINED folder_at)
    message(FATAL_ERROR "${package} holds no folder to make its top folder's entry from")
  endif()
  set(top "${top}2f")
  string(LENGTH "${top}" top_digits)
  math(EXPR top_length "${top_digits} / 2")
  little_endian_hex(${top_length} 2 top_length_hex)
  little_endian("${central}" ${folder_at}+8 2 flags)
  math(EXPR descriptor "${flags} & 8")
  if(descriptor)
    message(FATAL_ERROR "${package} has a data descriptor after a folder's entry")
  endif()

  # Its local header: the folder's, with the top folder's name.
  little_endian("${central}" ${folder_at}+42 4 local_at)
  file(READ ${package} local OFFSET ${local_at} LIMIT 30 HEX)
  little_endian("${local}" 26 2 local_name_length)
  little_endian("${local}" 28 2 local_extra_length)
  math(EXPR extra_at "${local_at} + 30 + ${local_name_length}")
  set(local_extra "")
  if(local_extra_length GREATER 0)
    file(READ ${package} local_extra OFFSET ${extra_at} LIMIT ${local_extra_length} HEX)
  endif()
  string(SUBSTRING "${local}" 0 52 before)
  string(SUBSTRING "${local}" 56 4 after)
  set(local "${before}${top_length_hex}${after}${top}${local_extra}")
  string(LENGTH "${local}" local_length)
  math(EXPR local_length "${local_length} / 2")

  # Its central directory entry: the folder's, with that name, and its local
  # header at the start; every other entry's local header comes that much
  # later.
  math(EXPR folder_digits "${folder_length} * 2")
  math(EXPR folder_digits_at "${folder_at} * 2")
  string(SUBSTRING "${central}" ${folder_digits_at} ${folder_digits} entry)
  math(EXPR name_digits "${folder_name_length} * 2")
  math(EXPR tail_at "92 + ${name_digits}")
  string(SUBSTRING "${entry}" 0 56 before)
  string(SUBSTRING "${entry}" 60 24 between)
  string(SUBSTRING "${entry}" ${tail_at} -1 tail)
  set(entry "${before}${top_length_hex}${between}00000000${top}${tail}")
  set(moved "")
  set(at 0)
  foreach(entry_number RANGE 1 ${entries})
    little_endian("${central}" ${at}+28 2 name_length)
    little_endian("${central}" ${at}+30 2 extra_length)
    little_endian("${central}" ${at}+32 2 comment_length)
    little_endian("${central}" ${at}+42 4 local_at)
    math(EXPR local_at "${local_at} + ${local_length}")
    little_endian_hex(${local_at} 4 local_at_hex)
    math(EXPR length "46 + ${name_length} + ${extra_length} + ${comment_length}")
    math(EXPR digits_at "${at} * 2")
    math(EXPR offset_digits_at "${digits_at} + 84")
    math(EXPR rest_digits_at "${digits_at} + 92")
    math(EXPR rest_digits "(${length} - 46) * 2")
    string(SUBSTRING "${central}" ${digits_at} 84 before)
    string(SUBSTRING "${central}" ${rest_digits_at} ${rest_digits} rest)
    string(APPEND moved "${before}${local_at_hex}${rest}")
    math(EXPR at "${at} + ${length}")
  endforeach()
  string(LENGTH "${entry}" entry_length)
  math(EXPR entry_length "${entry_length} / 2")

  # The end of the central directory, counting the entry.
  math(EXPR entries "${entries} + 1")
  little_endian_hex(${entries} 2 entries_hex)
  math(EXPR central_size "${central_size} + ${entry_length}")
  little_endian_hex(${central_size} 4 central_size_hex)
  math(EXPR new_central_at "${central_at} + ${local_length}")
  little_endian_hex(${new_central_at} 4 central_at_hex)
  string(SUBSTRING "${end}" 0 16 before)
  string(SUBSTRING "${end}" 40 -1 after)
  set(end "${before}${entries_hex}${entries_hex}${central_size_hex}${central_at_hex}${after}")

  write_hex(${package}.top "${local}")
  execute_process(COMMAND ${DIGIT_SWAP_DD} if=${package} of=${package}.entries bs=${central_at}
    count=1 status=none COMMAND_ERROR_IS_FATAL ANY)
  write_hex(${package}.central "${entry}${moved}${end}")
  execute_process(COMMAND ${DIGIT_SWAP_CAT} ${package}.top ${package}.entries ${package}.central
    OUTPUT_FILE ${package}.whole COMMAND_ERROR_IS_FATAL ANY)
  file(RENAME ${package}.whole ${package})
  file(REMOVE ${package}.top ${package}.entries ${package}.central)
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
    give_zip_its_top_folder(${package})
  endif()
endforeach()
