#include "listing_ahead.h"

#include "platform.h"

namespace {

// A reader of its own, over a handle of its own on the listing file.
ListedEntries ahead_entries;
int ahead_handle = 0;
const char* ahead_path_prefix = "";

// off: nothing (more) to tell; reading: the next entry is to be read; holding: the entry
// read waits for room on the platform's side.
enum class Ahead { off, reading, holding };
Ahead ahead = Ahead::off;

void stop_telling() {
  if (ahead != Ahead::off) platform_close(ahead_handle);
  ahead = Ahead::off;
}

void start_telling(const Listing& listing) {
  stop_telling();
  if (platform_open_read(listing.listing_name, &ahead_handle) != 0) return;
  listed_entries_start(&ahead_entries, ahead_handle);
  ahead_path_prefix = listing.path_prefix;
  ahead = Ahead::reading;
}

// Tells entries until the platform has as many as it reads ahead.
void tell_before_entry() {
  while (ahead != Ahead::off) {
    if (ahead == Ahead::reading) {
      if (!listed_entries_next(&ahead_entries)) {
        stop_telling();
        return;
      }
      ahead = Ahead::holding;
    }
    const int told = platform_tell_entry_ahead(ahead_path_prefix, ahead_entries.name);
    if (told == ahead_full) return;
    if (told == ahead_none) {
      stop_telling();
      return;
    }
    ahead = Ahead::reading;
  }
}

}  // namespace

const ListingAhead entries_told_ahead = {start_telling, tell_before_entry, stop_telling};
