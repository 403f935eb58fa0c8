// datechk2: reports every matching file of one directory whose last-access, creation
// and last-write stamps all differ, a page at a time, and waits for a key at the end.
#include "banner.h"
#include "cleaner_contract.h"
#include "console.h"
#include "intake.h"
#include "buffer_limits.h"
#include "listing.h"
#include "listing_ahead.h"
#include "platform.h"
#include "platform_key_version.h"
#include "report.h"
#include "text.h"

namespace {

constexpr int checker_argument_count = 2;  // pathspec, filename
constexpr char checker_program[] = "datechk2";
constexpr int checker_pattern_max = 30;    // characters taken from filename

ListingBuffers<checker_pattern_max> buffers;
static_assert(sizeof buffers.command == 156, "checker command buffer");

// Why the version could not be read, kept from the start of the run to its system line.
constexpr int version_failure_size = 128;
char version_failure[version_failure_size];

const HelpText checker_help = {
    "pathspec filename",

    "Reports each file of the directory pathspec whose name matches the pattern\n"
    "filename (its first 30 characters; * and ? are wildcards) and whose\n"
    "last-access, creation and last-write stamps all differ, four to a page,\n"
    "waiting for a key after each page and at the end.\n"
    "\n"
    "Options:\n",

    "Exit status:\n"
    "  0  a run that listed the directory, also one that found no discrepancy\n"
    "  1  the listing failed, or something the run did could not be done:\n"
    "     output that could not be written\n"
    "  8  a usage error; a line on standard error names what was refused\n"
    "\n"
    "Manual page: man datechk2\n",
};

// The checker's options are the frame's.
const Option checker_options[] = {help_option, version_option};
constexpr CommandLine checker_command_line = {
    checker_options, sizeof checker_options / sizeof checker_options[0], checker_argument_count};

const ToolUsage checker_usage = {
    checker_program,
    "pathspec filename",
    "          NOTES    * pathspec 100 characters maximum\n"
    "                   * filename 30 characters maximum; wildcards permissible\n"
    "                   * may be used with HPFS or FAT directories\n\n"
    "Test for file date discrepancies.\n\n",
    &checker_help,
};

// Builds the listing step over the buffers that intake filled: the checker's failure
// message and per-entry step, with its entries' stamps read ahead of their turn (the
// checker deletes nothing, so a read ahead cannot widen any window). The caller runs it.
constexpr Listing checker_listing() {
  return tool_listing(checker_program, checker_listing_name, buffers,
                      {print_checker_failure, check_entry}, &entries_told_ahead);
}

}  // namespace

int main(int argc, char** argv) {
  con_start(checker_program);
  uint8_t version_major, version_minor;
  if (platform_query_version(&version_major, &version_minor) != 0)
    text_copy_cut(version_failure, platform_failure_reason(), version_failure_size - 1);
  char** arguments = take_command_line(argc, argv, checker_command_line, checker_usage);
  take_path_prefix(buffers.path_prefix, arguments[0]);
  take_name_pattern(buffers.name_pattern, arguments[1], checker_pattern_max);

  const bool listed = run_listing(checker_listing());
  print_verdict();
  print_system_line(version_major, version_minor);
  if (version_failure[0] != '\0') con_error_line(checker_program, version_failure);
  wait_for_key();
  tool_exit(listed ? 0 : listing_failed_status);
}
