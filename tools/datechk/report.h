// The checker's per-entry step, its paged report, verdict and system line.
#ifndef DATECHK_REPORT_H
#define DATECHK_REPORT_H

#include <stdint.h>

#include "listing.h"
#include "stamps.h"

constexpr int date_text_size = 26;  // 24 characters, a line end, the terminator

// "Sun Jan  5 03:04:05 1999\n" for a stamp; false for one that has no local time.
bool format_date_text(int32_t calendar_seconds, char* text);

// All three stamps differ pairwise.
bool stamps_all_differ(const StampTriple& stamps);

void check_entry(const Listing& listing, const char* entry_name, bool name_untrusted);
void print_checker_failure(const Listing& listing, const char* command);
void print_verdict();
void print_system_line(uint8_t major, uint8_t minor);

// Shows what is buffered, waits for one key and ends the line; once the process is found
// to have no keyboard, it only ends the line.
void wait_for_key();

#endif
