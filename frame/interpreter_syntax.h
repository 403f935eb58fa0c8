// What the build's command interpreter makes of DIR's argument (the path prefix and the
// name pattern) in the listing command: the characters that the listing screen refuses,
// whether the argument goes in double quotes every time, and how DIR ends when nothing
// matches. The build sets them, one list per host (cmake/host_syntax.cmake).
#ifndef FRAME_INTERPRETER_SYNTAX_H
#define FRAME_INTERPRETER_SYNTAX_H

#include <stdint.h>

// The interpreter would chain, pipe or redirect on & | < >. cmd.exe also expands %NAME%,
// inside double quotes too, so that a pathspec or pattern holding '%' could list another
// directory than the one named: on Windows '%' is refused as well (SCREENED_MARKS).
constexpr char screened_marks[] = SCREENED_MARKS;

// cmd.exe takes '^' outside double quotes as its escape (A^B.DAT would list AB.DAT), so on
// Windows DIR's argument is always quoted. COMMAND.COM and our cmd have no escape: there
// the quotes go only around an argument with a blank, which must reach DIR whole
// (SPEC_ALWAYS_QUOTED).
constexpr bool spec_always_quoted = SPEC_ALWAYS_QUOTED;

// cmd.exe's DIR ends with status 1 when no name matches ("File Not Found" on its standard
// error), its listing file made and empty; COMMAND.COM's and our cmd's end with 0 then
// (NO_MATCH_STATUS 0: no status of theirs to tell apart).
constexpr int32_t no_match_status = NO_MATCH_STATUS;

#endif
