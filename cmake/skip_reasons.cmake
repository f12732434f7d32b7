# Run by ctest once the tests have run: names each test that was skipped,
# with the reason it gave. ctest itself shows that reason only with -V.
# While this runs, ctest still writes its log under a temporary name; the
# log without it is the last run's.
set(log Testing/Temporary/LastTest.log.tmp)
if(NOT EXISTS ${log})
  return()
endif()
file(READ ${log} text)
string(REPLACE "\r" "" text "${text}")
string(REPLACE ";" "," text "${text}")
string(REGEX MATCHALL "\n\\[ RUN      \\] [^\n]*\n[^\n]*: Skipped\n[^\n]*" skips "${text}")
if(NOT skips)
  return()
endif()
message("Skipped, each with its reason:")
foreach(skip IN LISTS skips)
  string(REGEX REPLACE "^\n\\[ RUN      \\] ([^\n]*)\n[^\n]*\n([^\n]*)$" "  \\1: \\2" line "${skip}")
  message("${line}")
endforeach()
