// purgeold2, purgeold: deletes every matching file of one directory whose last access
// lies more than maxdays days back, and counts what it asked for, read and deleted.
#include "banner.h"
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
constexpr int cleaner_command_size = command_buffer_size(cleaner_pattern_max);

char path_prefix[path_prefix_size];
char name_pattern[cleaner_pattern_max + 1];
char command_buffer[cleaner_command_size];

// Arguments whose literal reading would clean somewhere the user did not name: a cut
// pathspec names its parent or another directory, an empty one the root, one that the
// interpreter reads as holding a switch something else; a cut pattern matches other
// names; a pattern with a path part lists another directory's names.
bool names_what_it_cleans(const char* pathspec, const char* filename) {
  const int pathspec_length = text_length(pathspec);
  return pathspec_length > 0 && pathspec_length <= path_prefix_max &&
         !text_has_any(pathspec, switch_marks) &&
         text_length(filename) <= cleaner_pattern_max && !text_has_any(filename, pattern_path_marks);
}

// "--dry-run" before the three arguments asks for the preview; it is taken off them.
bool take_dry_run(int* argc, char*** argv) {
  if (*argc != cleaner_argument_count + 1 || !text_equal((*argv)[1], "--dry-run")) return false;
  --*argc;
  ++*argv;
  return true;
}

// DIRKEEP_PREVIEW set to anything but "" or "0" asks for a preview.
bool preview_requested() {
  char value[3];   // enough to tell "0" from any longer value
  if (!platform_environment_value("DIRKEEP_PREVIEW", value, sizeof value)) return false;
  return value[0] != '\0' && !text_equal(value, "0");
}

// A name is taken only whole, and only when the build's interpreter lists it for the name
// pattern: any other is no name of this run's listing.
void clean_listed_entry(const Listing& listing, const char* entry_name, bool name_cut) {
  clean_entry(listing, entry_name, name_cut || !pattern_lists_name(listing.name_pattern, entry_name));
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

}  // namespace

int main(int argc, char** argv) {
  con_start(cleaner_program_word);
  answer_help_or_version_cleaner(argc, argv, cleaner_program_word);
  const bool dry_run = take_dry_run(&argc, &argv);
  if (argc != cleaner_argument_count) usage_cleaner(cleaner_program_word);
  if (!names_what_it_cleans(argv[1], argv[2])) usage_cleaner(cleaner_program_word);
  take_path_prefix(path_prefix, argv[1]);
  take_name_pattern(name_pattern, argv[2], cleaner_pattern_max);
  int32_t maxdays;
  if (!convert_maxdays(argv[3], maxdays_leading_blanks, &maxdays)) usage_cleaner(cleaner_program_word);
  set_cutoff(maxdays, read_clock());
  cleaner_preview = dry_run || preview_requested();

  const Listing listing = {cleaner_program_word, path_prefix, name_pattern, "__OLDWRK.DOC",
                           command_buffer, print_cleaner_failure, clean_listed_entry};
  const bool listed = run_listing(listing);
  report_deletions(listing, true);
  print_summary();
  tool_exit(listed ? 0 : listing_failed_status);
}
