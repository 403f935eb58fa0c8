// The intake of a tool's command line: its options, and the pathspec and filename
// arguments.
//
// take_ means intake, here and wherever else the prefix stands (the cleaner's maxdays, the
// runner's options and its configuration lines' fields): a take_ routine checks one piece
// of outside input, a command-line argument or option or a configuration field, and either
// puts it into the tool's own form (its buffer, its number, its record) or refuses it in
// the words the tool owns. A routine that only parses, copies, matches or counts is named
// for what it does instead.
#ifndef FRAME_INTAKE_H
#define FRAME_INTAKE_H

#include "banner.h"
#include "buffer_limits.h"
#include "options.h"

// --help and --version, which a tool's table holds as its other rows: the frame answers
// them, given alone.
extern bool help_requested;
extern bool version_requested;
constexpr Option help_option = flag_option("--help", &help_requested);
constexpr Option version_option = flag_option("--version", &version_requested);

// What a tool's command line holds: the options of its table (options.h), then exactly
// argument_count arguments.
struct CommandLine {
  const Option* options;
  int option_count;
  int argument_count;
};

// Reads argv's options into the table's slots and returns the arguments after them.
// --help or --version alone (and "/?" alone where a switch starts with '/') is answered
// and ends the run with status 0. A usage error (banner.h) names what it refuses: an
// option unknown, given twice or without its value, --help or --version beside anything
// else, a word that reads as an option among the arguments (unless "--" ended the
// options: a cleaner never reads a mistyped option as a directory or a pattern), and
// another count of arguments.
char** take_command_line(int argc, char** argv, const CommandLine& line, const ToolUsage& usage);

// Cuts pathspec to path_prefix_max characters and appends a backslash unless the text
// already ends in one. prefix holds path_prefix_size characters.
void take_path_prefix(char* prefix, const char* pathspec);

// Cuts filename to pattern_max characters; pattern holds pattern_max + 1.
void take_name_pattern(char* pattern, const char* filename, int pattern_max);

#endif
