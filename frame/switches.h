// How a switch is written on the build's command lines and in its interpreter's DIR.
#ifndef FRAME_SWITCHES_H
#define FRAME_SWITCHES_H

// The character that starts a switch: '/' on DOS and Windows, where COMMAND.COM's and
// cmd.exe's DIR read a '/' anywhere in their argument as one; none on a POSIX host, where
// '/' separates directories. The build sets it (SWITCH_MARKS).
constexpr char switch_marks[] = SWITCH_MARKS;

// "/?" asks for help only where a switch starts with '/': on a POSIX host it is a path.
constexpr bool help_switch_taken = switch_marks[0] != '\0';

#endif
