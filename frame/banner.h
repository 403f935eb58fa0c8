// The usage banner and the reasons of a usage error, and the answers to a request for help
// or for the version, each with the texts that the tool hands over (ToolUsage).
#ifndef FRAME_BANNER_H
#define FRAME_BANNER_H

constexpr int usage_exit_status = 8;

// Each of these three composes a reason for usage_error and returns it, in one buffer that
// the next of them writes over. An argument longer than shown_argument_max bytes is shown
// cut, ending in "...".
constexpr int shown_argument_max = 160;
// Composes "5 arguments, 3 expected"; the counts leave out the program's name.
const char* wrong_count(int given, int expected);
// Composes WHAT "ARGUMENT" WHY, and " ('MARK')" after it unless mark is '\0'.
const char* refused_argument(const char* what, const char* argument, const char* why,
                             char mark = '\0');
// Composes WHAT "ARGUMENT" is longer than MAX characters.
const char* too_long(const char* what, const char* argument, int max);

// What a tool's help says of its own. The frame writes the usage line of the arguments,
// the one of --help and --version, and their two option lines, the texts in between.
struct HelpText {
  const char* arguments;   // after the program's name in the usage line
  const char* about;       // what the tool does, then "Options:" and its own option lines
  const char* rest;        // after the option lines: environment, exit statuses, manual page
};

// What a tool says of its own use. The frame's usage banner is "Usage ERROR!", the line
// "type      WORD ARGUMENTS", the tool's notes, and the lines that credit the suite.
struct ToolUsage {
  const char* program_word;      // the program's name: banner, help, version, standard error
  const char* banner_arguments;  // after the word in the banner's "type" line
  const char* banner_notes;      // the banner's lines between the "type" line and the credit
  const HelpText* help;
};

// Beeps three times and prints the tool's banner on standard output, then "PROGRAM: REASON"
// on standard error (con_error_line), and ends the run with usage_exit_status.
[[noreturn]] void usage_error(const ToolUsage& usage, const char* reason);

// Prints the tool's help, or the line "NAME (dirkeep) VERSION", and ends the run with
// status 0 (intake.h answers --help and --version so).
[[noreturn]] void answer_help(const ToolUsage& usage);
[[noreturn]] void answer_version(const ToolUsage& usage);

#endif
