#include "banner.h"

#include "console.h"

namespace {

// Ours; the first line at the margin, the others after 15 blanks.
const char credit_lines[] =
    "Directory upkeep tools, console edition\n"
    "               for HPFS and FAT volumes alike\n"
    "               free to use, copy and pass on\n"
    "               no warranty of any kind\n";

[[noreturn]] void usage_exit() {
  con_printf("%s", credit_lines);
  tool_exit(usage_exit_status);
}

}  // namespace

void usage_checker() {
  beep(3);
  con_printf("\n\nUsage ERROR!\n");
  con_printf("type      datechk2 pathspec filename\n\n");
  con_printf("          NOTES    * pathspec 100 characters maximum\n");
  con_printf("                   * filename 30 characters maximum; wildcards permissible\n");
  con_printf("                   * may be used with HPFS or FAT directories\n\n");
  con_printf("Test for file date discrepancies.\n\n");
  usage_exit();
}

void usage_cleaner(const char* program_word) {
  beep(3);
  con_printf("\n\nUsage ERROR!\n");
  con_printf("type      %s pathspec filename maxdays\n\n", program_word);
  con_printf("          NOTES    * pathspec 100 characters maximum\n");
  con_printf("                   * filename 12 characters maximum; wildcards permissible\n");
  con_printf("                   * maxdays 32767 days maximum\n");
  con_printf("                   * may be used with HPFS or FAT directories\n\n");
  usage_exit();
}
