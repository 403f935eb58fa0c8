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

constexpr int cleaner_argument_count = 4;  // program, pathspec, filename, maxdays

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

// The first character of text that is one of set's; text holds one.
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

struct CleanerOptions {
  bool dry_run;
  bool verbose;
};

// "--dry-run", and "--verbose" where the build has it, each at most once and in either
// order, before the three arguments: taken off them. Before any other count of arguments
// they are no options, and the count is wrong.
CleanerOptions take_options(int* argc, char*** argv) {
  CleanerOptions options = {false, false};
  const int option_count = *argc - cleaner_argument_count;
  if (option_count < 1 || option_count > 2) return options;
  for (int i = 1; i <= option_count; ++i) {
    const char* word = (*argv)[i];
    bool* flag = text_equal(word, "--dry-run")                         ? &options.dry_run
                 : verbose_option_taken && text_equal(word, "--verbose") ? &options.verbose
                                                                         : nullptr;
    if (flag == nullptr || *flag) return CleanerOptions{false, false};
    *flag = true;
  }
  *argc -= option_count;
  *argv += option_count;
  return options;
}

// DIRKEEP_PREVIEW set to anything but "" or "0" asks for a preview.
bool preview_requested() {
  char value[3];   // enough to tell "0" from any longer value
  if (!platform_environment_value("DIRKEEP_PREVIEW", value, sizeof value)) return false;
  return value[0] != '\0' && !text_equal(value, "0");
}

// The clock read once: one that cannot be read deletes nothing, and says so.
int32_t read_clock() {
  const int32_t now = platform_current_calendar_seconds();
  if (now == no_calendar_seconds) {
    const char* reason = platform_failure_reason();
    con_error_line(cleaner_program_word, reason[0] != '\0' ? reason : "cannot read the clock");
  }
  return now;
}

// The listing step over the arguments taken, with the cleaner's failure message and
// per-entry step.
constexpr Listing cleaner_listing() {
  return tool_listing(cleaner_program_word, cleaner_listing_name, buffers,
                      {print_cleaner_failure, clean_listed_entry, warn_if_access_unrecorded,
                       tell_deletions_at_stop});
}

}  // namespace

int main(int argc, char** argv) {
  con_start(cleaner_program_word);
  answer_help_or_version(argc, argv, cleaner_usage);
  const CleanerOptions options = take_options(&argc, &argv);
  if (argc != cleaner_argument_count) refuse(wrong_count(argc - 1, cleaner_argument_count - 1));
  refuse_cut_or_misread_arguments(argv[1], argv[2]);
  take_path_prefix(buffers.path_prefix, argv[1]);
  take_name_pattern(buffers.name_pattern, argv[2], cleaner_pattern_max);
  const int32_t maxdays = take_maxdays(argv[3]);
  set_cutoff(maxdays, read_clock());
  cleaner_preview = options.dry_run || preview_requested();
  cleaner_verbose = options.verbose;

  const Listing listing = cleaner_listing();
  const bool listed = run_listing(listing);
  report_deletions(listing, true);
  print_summary();
  tool_exit(listed ? 0 : listing_failed_status);
}
