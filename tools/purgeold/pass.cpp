#include "pass.h"

#include "buffer_limits.h"
#include "cleaner_contract.h"
#include "console.h"
#include "platform.h"
#include "settings.h"
#include "text.h"

CleanerCounts cleaner_counts = {0, 0, 0};
bool cleaner_preview = false;
bool cleaner_verbose = false;

namespace {

constexpr int64_t seconds_per_day = 86400;
int64_t cutoff_seconds = 0;
bool cutoff_known = true;

// The audit trail's line for a file once it is gone.
void tell_deleted(const Listing& listing, const char* entry_name) {
  con_printf("%s%s\"\n", deleted_lead, form_host_path(listing, entry_name));
}

void report_access_error(const char* full_path) {
  beep(2);
  con_printf("Error accessing \"%s\"\n", full_path);
}

// The last-access stamp decides (the last-write stamp where the volume keeps none). A stamp
// that cannot be expressed is never taken as old.
bool is_old(const StampTriple& stamps) {
  return cutoff_known && stamps.last_access != no_calendar_seconds &&
         stamps.last_access < cutoff_seconds;
}

}  // namespace

// Stamps step by two seconds: a file written in the step in which the run starts carries
// the step's first second, which must not lie before a cut-off taken in that step.
void set_cutoff(int32_t maxdays, int32_t now_seconds) {
  cutoff_known = now_seconds != no_calendar_seconds;
  const int64_t now_even = now_seconds % 2 != 0 ? now_seconds - 1 : now_seconds;
  cutoff_seconds = now_even - static_cast<int64_t>(maxdays) * seconds_per_day;
}

void clean_entry(const Listing& listing, const char* entry_name, bool name_untrusted) {
  if (text_equal(entry_name, listing.listing_name)) return;
  if (entry_name[0] == '\0') return;
  ++cleaner_counts.requested;
  // An untrusted name names another file or none: it is never read, so never deleted.
  StampTriple stamps;
  bool deletable;
  const int read = name_untrusted ? stamps_absent
                                  : platform_read_stamps(listing.path_prefix, entry_name, &stamps, &deletable);
  if (read != 0) {
    report_access_error(form_full_path(listing, entry_name));
    if (read == stamps_unreadable) tell_entry_failure(listing, "cannot read the stamps of", entry_name);
    return;
  }
  ++cleaner_counts.accessed;
  if (!is_old(stamps)) return;
  ++cleaner_counts.deleted;   // the rule's own: a file kept as read-only counts as well
  if (!deletable) return;
  if (cleaner_preview) {
    con_printf("%s%s\"\n", would_delete_lead, form_host_path(listing, entry_name));
    return;
  }
  if (platform_delete_entry(listing.path_prefix, entry_name) == 0) report_deletions(listing, false);
}

// A name is trusted only whole, and only when the build's interpreter lists it for the name
// pattern: any other is no name of this run's listing.
void clean_listed_entry(const Listing& listing, const char* entry_name, bool name_untrusted) {
  clean_entry(listing, entry_name,
              name_untrusted || !pattern_lists_name(listing.name_pattern, entry_name));
}

// The outcomes come in listing order; an entry that was gone already is neither. Each is
// taken and told as one stretch that a signal's ending does not cut: a removal told is
// told whole, and one taken is told (tell_deletions_at_stop tells the rest).
void report_deletions(const Listing& listing, bool wait) {
  char entry_name[entry_name_size];
  DeletionOutcome outcome;
  for (;;) {
    platform_hold_ending();
    const bool taken = platform_next_deletion(wait, entry_name, entry_name_size, &outcome);
    if (taken && outcome == DeletionOutcome::removed && cleaner_verbose)
      tell_deleted(listing, entry_name);
    if (taken && outcome == DeletionOutcome::failed)
      tell_entry_failure(listing, deletion_failed_words, entry_name);
    platform_release_ending();
    if (!taken) return;
  }
}

// The audit trail is whole when a signal ends the run: every removal made and not yet told
// gets its line, after a line that the stop cut short is ended; none that was not made.
// A failed one gets no line here: its reason's words are no signal handler's to look up.
void tell_deletions_at_stop(const Listing& listing) {
  if (!cleaner_verbose) return;
  con_end_line();
  char entry_name[entry_name_size];
  DeletionOutcome outcome;
  while (platform_next_deletion(false, entry_name, entry_name_size, &outcome))
    if (outcome == DeletionOutcome::removed) tell_deleted(listing, entry_name);
}

void print_cleaner_failure(const Listing& listing, const char* command) {
  con_printf("Error executing \"%s\"\nor opening %s.\n", command, listing.listing_name);
}

void print_summary() {
  con_printf("\n%s\n\n", summary_heading);
  con_printf("     %d%s\n", cleaner_counts.requested, requested_words);
  con_printf("     %d%s\n", cleaner_counts.accessed, accessed_words);
  con_printf("     %d%s\n", cleaner_counts.deleted, deleted_words);
  if (cleaner_preview) con_printf("\n%s\n", preview_line);
}
