// purgeold2, purgeold: deletes every matching file of one directory whose last access
// lies more than maxdays days back, and counts what it asked for, read and deleted.
#include "banner.h"
#include "cleaner_contract.h"
#include "console.h"
#include "intake.h"
#include "buffer_limits.h"
#include "listing.h"
#include "maxdays.h"
#include "pass.h"
#include "platform.h"
#include "settings.h"
#include "switches.h"
#include "text.h"

namespace {

constexpr int cleaner_argument_count = 3;  // pathspec, filename, maxdays

// The longest filename taken is the contract's with the runner (cleaner_contract.h).
ListingBuffers<cleaner_pattern_max> buffers;
static_assert(sizeof buffers.command == 138, "cleaner command buffer");

const ToolUsage cleaner_usage = {
    cleaner_program_word,
    "pathspec filename maxdays",
    "          NOTES    * pathspec 100 characters maximum\n"
    "                   * filename 12 characters maximum; wildcards permissible\n"
    "                   * maxdays 32767 days maximum\n"
    "                   * may be used with HPFS or FAT directories\n\n",
    &cleaner_help,
};

[[noreturn]] void refuse(const char* reason) {
  usage_error(cleaner_usage, reason);
}

// Returns the first character of text that is one of set's; text holds one.
char first_of(const char* text, const char* set) {
  while (!text_holds(set, *text)) ++text;
  return *text;
}

// Arguments whose literal reading would clean somewhere the user did not name: a cut
// pathspec names its parent or another directory, an empty one the root, one that the
// interpreter reads as holding a switch something else; an empty pattern (an unset
// variable in a script) lists every name, a cut one other names, and one with a path part
// another directory's names. The usage error names
// the argument and why.
void refuse_cut_or_misread_arguments(const char* pathspec, const char* filename) {
  const int pathspec_length = text_length(pathspec);
  if (pathspec_length == 0) refuse("the pathspec is empty");
  if (pathspec_length > path_prefix_max) refuse(too_long("the pathspec", pathspec, path_prefix_max));
  if (text_has_any(pathspec, switch_marks))
    refuse(refused_argument("the pathspec", pathspec, "holds what DIR reads as a switch",
                            first_of(pathspec, switch_marks)));
  if (text_length(filename) == 0) refuse("the filename is empty");
  if (text_length(filename) > cleaner_pattern_max)
    refuse(too_long("the filename", filename, cleaner_pattern_max));
  if (text_has_any(filename, pattern_path_marks))
    refuse(refused_argument("the filename", filename, "has a path part",
                            first_of(filename, pattern_path_marks)));
}

// A maxdays refused is refused for its minus sign, or for holding no number.
int32_t take_maxdays(const char* text) {
  int32_t maxdays;
  if (convert_maxdays(text, maxdays_leading_blanks, &maxdays)) return maxdays;
  refuse(refused_argument("maxdays", text, maxdays_has_minus_sign(text, maxdays_leading_blanks)
                                                 ? "has a minus sign"
                                                 : "is not a number of days"));
}

// Returns the cleaner's command line: the build's options (settings.h), then the three
// arguments.
CommandLine cleaner_command_line() {
  return CommandLine{cleaner_options, cleaner_option_count, cleaner_argument_count};
}

// DIRKEEP_PREVIEW set to anything but "" or "0" asks for a preview.
bool preview_requested() {
  char value[3];   // enough to tell "0" from any longer value
  if (!platform_environment_value("DIRKEEP_PREVIEW", value, sizeof value)) return false;
  return value[0] != '\0' && !text_equal(value, "0");
}

// Reads the clock, once for the run: one that cannot be read deletes nothing (the cut-off
// makes nothing old), and says so on standard error.
int32_t read_clock() {
  const int32_t now = platform_current_calendar_seconds();
  if (now == no_calendar_seconds) {
    const char* reason = platform_failure_reason();
    con_error_line(cleaner_program_word, reason[0] != '\0' ? reason : "cannot read the clock");
  }
  return now;
}

// Builds the listing step over the buffers that intake filled: the cleaner's failure
// message, its per-entry step, its warning once the directory is held and its last words
// at a signal. The caller runs it (run_listing).
constexpr Listing cleaner_listing() {
  return tool_listing(cleaner_program_word, cleaner_listing_name, buffers,
                      {print_cleaner_failure, clean_listed_entry, warn_if_access_unrecorded,
                       tell_deletions_at_stop});
}

}  // namespace

int main(int argc, char** argv) {
  con_start(cleaner_program_word);
  char** arguments = take_command_line(argc, argv, cleaner_command_line(), cleaner_usage);
  refuse_cut_or_misread_arguments(arguments[0], arguments[1]);
  take_path_prefix(buffers.path_prefix, arguments[0]);
  take_name_pattern(buffers.name_pattern, arguments[1], cleaner_pattern_max);
  const int32_t maxdays = take_maxdays(arguments[2]);
  set_cutoff(maxdays, read_clock());
  if (preview_requested()) cleaner_preview = true;   // as --dry-run

  const Listing listing = cleaner_listing();
  const bool listed = run_listing(listing);
  report_deletions(listing, true);
  print_summary();
  tool_exit(listed ? 0 : listing_failed_status);
}
