// The cleaner's cut-off, its per-entry step and its summary.
#ifndef PURGEOLD_PASS_H
#define PURGEOLD_PASS_H

#include <stdint.h>

#include "listing.h"

struct CleanerCounts {
  int32_t requested;
  int32_t accessed;
  int32_t deleted;
};

extern CleanerCounts cleaner_counts;

// A preview does everything but delete: each entry that a run would delete is named in a
// line of its own instead, and the summary ends by saying that no listed file was deleted
// (the listing file, and what cmd replaced at its name, go as in any run).
extern bool cleaner_preview;

// A verbose run names each entry once its deletion has succeeded, in listing order.
extern bool cleaner_verbose;

// Sets the cut-off, the moment that a compared stamp must lie before for its entry to go:
// now, rounded down to an even second, less maxdays whole days, exact in 64 bits (it may
// lie before 1970). With now_seconds no_calendar_seconds (a clock that could not be read),
// nothing is old.
void set_cutoff(int32_t maxdays, int32_t now_seconds);

// Judges one entry: passes over the listing file and an empty name, counts the rest, reads
// the entry's stamps and, when its compared stamp lies before the cut-off, deletes it (in a
// preview names it instead). name_untrusted: the name is not a whole listing line, or is no
// name that the build's interpreter lists for the pattern (settings.h): it is an access
// error, never read or deleted.
void clean_entry(const Listing& listing, const char* entry_name, bool name_untrusted);

// The listing's per-entry step: passes the entry on to clean_entry, marked untrusted when
// its name is untrusted or the build's interpreter does not list it for the name pattern
// (settings.h).
void clean_listed_entry(const Listing& listing, const char* entry_name, bool name_untrusted);

// Tells what became of the deletions made so far (wait: of every one), in listing order:
// in a verbose run "Deleted \"PATH\"" for each one made; for each one that failed, a line
// on standard error, "PROGRAM: cannot delete \"PATH\": REASON".
void report_deletions(const Listing& listing, bool wait);
// Tells the listing's last words when a signal ends the run: in a verbose run "Deleted
// \"PATH\"" for each removal made and not yet told.
void tell_deletions_at_stop(const Listing& listing);
void print_cleaner_failure(const Listing& listing, const char* command);
// Prints the three counts; in a preview, then the line that says no listed file was
// deleted.
void print_summary();

#endif
