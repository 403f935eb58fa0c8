# How each build reads a switch, screens the listing command, names entries and paths, and
# how much its console holds: one list of definitions per host, the one place they are
# spelled. frame_host_syntax (frame/) takes posix's or windows', the DOS build
# (dos16.cmake) dos's, and so does the tests' frame with the DOS limits (tests/libraries).
#
# - SWITCH_MARKS (switches.h): a switch starts with '/' on Windows and DOS, with nothing on
#   a POSIX host.
# - SCREENED_MARKS, SPEC_ALWAYS_QUOTED, NO_MATCH_STATUS (interpreter_syntax.h): for
#   cmd.exe the listing command puts DIR's argument in double quotes always, its screen
#   refuses '%' too, and its DIR ends with status 1 when nothing matches; COMMAND.COM and
#   our cmd quote only around a blank and end with 0.
# - ENTRY_NAME_MAX (buffer_limits.h), the longest name of a directory entry: Linux's
#   NAME_MAX, 255 bytes; on Windows 255 UTF-16 units, which cmd.exe writes in at most 3
#   bytes each (UTF-8's most for one unit, more than any other code page's); on DOS an 8.3
#   name.
# - HOST_PATHS_USE_SLASH (host_naming.h): our own lines write a path with the host's
#   separator.
# - CONSOLE_BUFFER_BYTES (console.cpp): 64 KiB on the hosts, where a report that waits for
#   no key goes out in writes that large; 1 KiB of DOS's small memory.
set(host_syntax_posix SWITCH_MARKS="" SCREENED_MARKS="&|<>" SPEC_ALWAYS_QUOTED=false
    NO_MATCH_STATUS=0 ENTRY_NAME_MAX=255 HOST_PATHS_USE_SLASH=true CONSOLE_BUFFER_BYTES=65536)
set(host_syntax_windows SWITCH_MARKS="/" SCREENED_MARKS="&|<>%" SPEC_ALWAYS_QUOTED=true
    NO_MATCH_STATUS=1 ENTRY_NAME_MAX=765 HOST_PATHS_USE_SLASH=false CONSOLE_BUFFER_BYTES=65536)
set(host_syntax_dos SWITCH_MARKS="/" SCREENED_MARKS="&|<>" SPEC_ALWAYS_QUOTED=false
    NO_MATCH_STATUS=0 ENTRY_NAME_MAX=12 HOST_PATHS_USE_SLASH=false CONSOLE_BUFFER_BYTES=1024)
