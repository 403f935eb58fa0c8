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

const char checker_word[] = "datechk2";
constexpr int answered_status = 0;

void print_checker_banner() {
  con_printf("\n\nUsage ERROR!\n");
  con_printf("type      %t pathspec filename\n\n", checker_word);
  con_printf("          NOTES    * pathspec 100 characters maximum\n");
  con_printf("                   * filename 30 characters maximum; wildcards permissible\n");
  con_printf("                   * may be used with HPFS or FAT directories\n\n");
  con_printf("Test for file date discrepancies.\n\n");
  con_printf("%t", credit_lines);
}

void print_cleaner_banner(const char* program_word) {
  con_printf("\n\nUsage ERROR!\n");
  con_printf("type      %t pathspec filename maxdays\n\n", program_word);
  con_printf("          NOTES    * pathspec 100 characters maximum\n");
  con_printf("                   * filename 12 characters maximum; wildcards permissible\n");
  con_printf("                   * maxdays 32767 days maximum\n");
  con_printf("                   * may be used with HPFS or FAT directories\n\n");
  con_printf("%t", credit_lines);
}

enum class Request { none, help, version };

// "/?" counts only where a switch starts with '/': on a POSIX host it is a path.
Request request_of(int argc, char** argv) {
  if (argc != 2) return Request::none;
  const char* argument = argv[1];
  if (text_equal(argument, "--version")) return Request::version;
  const bool help_switch = switch_marks[0] != '\0' && argument[0] == switch_marks[0] &&
                           text_equal(argument + 1, "?");
  if (text_equal(argument, "--help") || help_switch) return Request::help;
  return Request::none;
}

[[noreturn]] void print_version(const char* program_word) {
  con_printf("%t (dirkeep) %t\n", program_word, DIRKEEP_VERSION);
  tool_exit(answered_status);
}

}  // namespace

void usage_checker() {
  beep(3);
  print_checker_banner();
  tool_exit(usage_exit_status);
}

void usage_cleaner(const char* program_word) {
  beep(3);
  print_cleaner_banner(program_word);
  tool_exit(usage_exit_status);
}

void answer_help_or_version_checker(int argc, char** argv) {
  const Request request = request_of(argc, argv);
  if (request == Request::version) print_version(checker_word);
  if (request == Request::none) return;
  print_checker_banner();
  tool_exit(answered_status);
}

void answer_help_or_version_cleaner(int argc, char** argv, const char* program_word) {
  const Request request = request_of(argc, argv);
  if (request == Request::version) print_version(program_word);
  if (request == Request::none) return;
  print_cleaner_banner(program_word);
  tool_exit(answered_status);
}
