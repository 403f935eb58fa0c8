// What the build's command interpreter makes of DIR's argument (the path prefix and the
// name pattern) in the listing command: the characters that the listing screen refuses,
// and whether the argument goes in double quotes every time. The build sets both (frame/CMakeLists.txt for Windows
// and POSIX, cmake/dos16.cmake for DOS).
#ifndef FRAME_INTERPRETER_SYNTAX_H
#define FRAME_INTERPRETER_SYNTAX_H

// The interpreter would chain, pipe or redirect on & | < >. cmd.exe also expands %NAME%,
// inside double quotes too, so that a pathspec or pattern holding '%' could list another
// directory than the one named: on Windows '%' is refused as well (SCREENED_MARKS).
constexpr char screened_marks[] = SCREENED_MARKS;

// cmd.exe takes '^' outside double quotes as its escape (A^B.DAT would list AB.DAT), so on
// Windows DIR's argument is always quoted. COMMAND.COM and our cmd have no escape: there
// the quotes go only around an argument with a blank, which must reach DIR whole
// (SPEC_ALWAYS_QUOTED).
constexpr bool spec_always_quoted = SPEC_ALWAYS_QUOTED;

#endif
