// The checker's per-entry step, its paged report, verdict and system line.
#ifndef DATECHK_REPORT_H
#define DATECHK_REPORT_H

#include <stdint.h>

#include "listing.h"
#include "stamps.h"

constexpr int date_text_size = 26;  // 24 characters, a line end, the terminator

// Formats a stamp as "Sun Jan  5 03:04:05 1999\n" into text (date_text_size bytes); false
// for one that has no local time.
bool format_date_text(int32_t calendar_seconds, char* text);

// Tells whether all three stamps differ pairwise.
bool stamps_all_differ(const StampTriple& stamps);

// The listing's per-entry step: reads the entry's stamps and reports it when all three
// differ, pausing for a key once a page is full; an entry that cannot be read gets the
// access line, and a line on standard error when its read failed.
void check_entry(const Listing& listing, const char* entry_name, bool name_untrusted);
// Prints the checker's failure line for the listing command that failed.
void print_checker_failure(const Listing& listing, const char* command);
// Prints whether any entry was reported, after a blank line.
void print_verdict();
// Prints the system line with the system's version and the prompt for the last key.
void print_system_line(uint8_t major, uint8_t minor);

// Shows what is buffered, waits for one key and ends the line; once the process is found
// to have no keyboard, it only ends the line.
void wait_for_key();

#endif
