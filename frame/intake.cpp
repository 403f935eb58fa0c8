#include "intake.h"

#include "switches.h"
#include "text.h"

bool help_requested = false;
bool version_requested = false;

namespace {

bool is_help_switch(const char* word) {
  return help_switch_taken && word[0] == switch_marks[0] && text_equal(word + 1, "?");
}

const char* fault_words(OptionFault fault) {
  if (fault == OptionFault::unknown) return "is unknown";
  if (fault == OptionFault::given_twice) return "is given twice";
  return "needs a value";
}

[[noreturn]] void refuse_option(const ToolUsage& usage, const char* word, const char* why) {
  usage_error(usage, refused_argument("the option", word, why));
}

void answer_help_or_version(int argc, const ToolUsage& usage) {
  if (!help_requested && !version_requested) return;
  if (argc != 2)
    refuse_option(usage, help_requested ? help_option.word : version_option.word, "is taken alone");
  if (help_requested) answer_help(usage);
  answer_version(usage);
}

// A mistyped option after the first argument would be read as a name; after "--" a word
// that begins with "--" is meant as one.
void refuse_options_among(char* const* arguments, int count, const ToolUsage& usage) {
  for (int i = 0; i < count; ++i)
    if (reads_as_option(arguments[i])) refuse_option(usage, arguments[i], "follows an argument");
}

}  // namespace

char** take_command_line(int argc, char** argv, const CommandLine& line, const ToolUsage& usage) {
  if (argc == 2 && is_help_switch(argv[1])) answer_help(usage);
  const OptionsRead read = read_options(argc, argv, line.options, line.option_count);
  if (read.fault != OptionFault::none) refuse_option(usage, read.refused, fault_words(read.fault));
  answer_help_or_version(argc, usage);
  char** arguments = argv + read.first_argument;
  const int count = argc - read.first_argument;
  if (!read.ended_by_marker) refuse_options_among(arguments, count, usage);
  if (count != line.argument_count) usage_error(usage, wrong_count(count, line.argument_count));
  return arguments;
}

void take_path_prefix(char* prefix, const char* pathspec) {
  const int length = text_copy_cut(prefix, pathspec, path_prefix_max);
  // Only a closing backslash counts: "C:" and "dir/" get one too, so that a drive
  // names its root directory and the name pattern never runs into the last name.
  const char* last_backslash = text_find_last(prefix, '\\');
  if (length == 0 || last_backslash != prefix + length - 1) text_append(prefix, "\\");
}

void take_name_pattern(char* pattern, const char* filename, int pattern_max) {
  text_copy_cut(pattern, filename, pattern_max);
}
