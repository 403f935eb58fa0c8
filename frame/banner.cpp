#include "banner.h"

#include "console.h"
#include "switches.h"
#include "text.h"

namespace {

// The first line at the margin, the others after 15 blanks.
const char credit_lines[] =
    "Directory upkeep tools, console edition\n"
    "               for HPFS and FAT volumes alike\n"
    "               free to use, copy and pass on\n"
    "               no warranty of any kind\n";

// tool_exit raises this to 1 when the text could not be written out.
constexpr int answered_status = 0;

void print_banner(const ToolUsage& usage) {
  con_printf("\n\nUsage ERROR!\n");
  con_printf_own("type      %s %s\n\n", usage.program_word, usage.banner_arguments);
  con_printf_own("%s%s", usage.banner_notes, credit_lines);
}

// con_error_line flushes standard output first, so the banner is written before the reason.
[[noreturn]] void end_in_usage_error(const char* program_word, const char* reason) {
  con_error_line(program_word, reason);
  tool_exit(usage_exit_status);
}

// A reason's fixed words and numbers stay under 80 bytes beside its shown argument; the
// error line holds it whole.
constexpr int reason_size = shown_argument_max + 80;
char reason[reason_size];

// The cut's limit counts from the start of the buffer, so the length already there is added to it.
// The dots depend on the argument's full length, not on what was kept.
void append_argument(const char* argument) {
  text_append(reason, "\"");
  text_append_cut(reason, text_length(reason) + shown_argument_max + 1, argument);
  if (text_length(argument) > shown_argument_max) text_append(reason, "...");
  text_append(reason, "\"");
}

void print_help(const char* program_word, const HelpText& help) {
  con_printf_own("Usage: %s %s\n", program_word, help.arguments);
  if (help_switch_taken)
    con_printf_own("       %s --help | %s? | --version\n\n", program_word, switch_marks);
  else
    con_printf_own("       %s --help | --version\n\n", program_word);
  con_printf_own("%s", help.about);
  if (help_switch_taken) con_printf_own("  --help, %s?  alone: prints this help\n", switch_marks);
  else con_printf("  --help      alone: prints this help\n");
  con_printf("  --version   alone: prints the version\n\n");
  con_printf_own("%s", help.rest);
}

}  // namespace

void usage_error(const ToolUsage& usage, const char* reason_text) {
  beep(3);
  print_banner(usage);
  end_in_usage_error(usage.program_word, reason_text);
}

// Given 1 and 3, the text is "1 argument, 3 expected".
const char* wrong_count(int given, int expected) {
  reason[0] = '\0';
  text_append_decimal(reason, given);
  text_append(reason, given == 1 ? " argument, " : " arguments, ");
  text_append_decimal(reason, expected);
  text_append(reason, " expected");
  return reason;
}

// The buffer is emptied before anything is read, so no parameter may point to an earlier reason.
const char* refused_argument(const char* what, const char* argument, const char* why, char mark) {
  reason[0] = '\0';
  text_append(reason, what);
  text_append(reason, " ");
  append_argument(argument);
  text_append(reason, " ");
  text_append(reason, why);
  if (mark != '\0') {
    const char mark_text[] = {' ', '(', '\'', mark, '\'', ')', '\0'};
    text_append(reason, mark_text);
  }
  return reason;
}

// Continues the text that refused_argument leaves in the buffer; its default mark adds nothing in
// between.
const char* too_long(const char* what, const char* argument, int max) {
  refused_argument(what, argument, "is longer than ");
  text_append_decimal(reason, max);
  text_append(reason, " characters");
  return reason;
}

void answer_help(const ToolUsage& usage) {
  print_help(usage.program_word, *usage.help);
  tool_exit(answered_status);
}

void answer_version(const ToolUsage& usage) {
  con_printf_own("%s (dirkeep) %s\n", usage.program_word, DIRKEEP_VERSION);
  tool_exit(answered_status);
}
