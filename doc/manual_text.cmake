# Renders the manual page as plain text with Windows line ends:
# cmake -DGROFF=PATH -DINPUT=PAGE -DOUTPUT=TEXT -P manual_text.cmake.
# grotty's -c -b -o -u leave out the escape sequences and the overstriking
# that a terminal would turn into bold and underline, and which a text
# editor would show as they are.
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou ${INPUT}
  OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
