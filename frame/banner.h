// The usage banners, and the answers to a request for help or for the version.
#ifndef FRAME_BANNER_H
#define FRAME_BANNER_H

constexpr int usage_exit_status = 8;

// Three beeps and the tool's banner; the run ends with usage_exit_status.
[[noreturn]] void usage_checker();
[[noreturn]] void usage_cleaner(const char* program_word);

// When the only argument asks for help ("--help", and "/?" where a switch starts with
// '/') or for the version ("--version"), prints the banner without the beeps or the line
// "NAME (dirkeep) VERSION" and ends the run with status 0; otherwise returns.
void answer_help_or_version_checker(int argc, char** argv);
void answer_help_or_version_cleaner(int argc, char** argv, const char* program_word);

#endif
