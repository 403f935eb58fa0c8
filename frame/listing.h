// The listing step: the interpreter's DIR /b writes the matching names into the
// listing file, which is read back one line at a time and then deleted.
#ifndef FRAME_LISTING_H
#define FRAME_LISTING_H

#include "buffer_limits.h"
#include "linereader.h"

// The exit status of a run whose listing failed; 0 is every other run's but a usage error's.
constexpr int listing_failed_status = 1;

struct Listing;

// The tool's steps: their types differ, so they cannot change places.
struct ListingSteps {
  // Prints the tool's failure message; command is the composed listing command.
  void (*print_failure)(const Listing& listing, const char* command);
  // Judges one entry, called once per line in listing order. name_untrusted tells that
  // the entry name is not a whole listing line, so it may name another file than the line
  // does (the line was longer than the host's longest name, entry_name_max, or held a NUL
  // byte, or this is a later piece of a line longer than a read).
  void (*per_entry)(const Listing& listing, const char* entry_name, bool name_untrusted);
  // Optional (nullptr: none): acts once the directory is held, before the listing command
  // runs and any entry is handed on; not called when it could not be held.
  void (*directory_held)(const Listing& listing);
  // Tells the tool's last words when a signal ends the run, from the listing step on
  // (nullptr: nothing); it runs where only async-signal-safe calls may be made, and the
  // console's text is written out after it.
  void (*at_stop)(const Listing& listing);
};

// A reader of the listing that keeps ahead of the per-entry step and tells the platform the
// entries it will be asked about (listing_ahead.h): started once the listing file is open,
// asked to keep ahead before each entry is handed on, stopped at the end of the file.
struct ListingAhead {
  // Called once the listing file is open; before_entry before each entry is handed on;
  // stop at the end of the file.
  void (*start)(const Listing& listing);
  void (*before_entry)();
  void (*stop)();
};

// Each field is set by its name (a Listing zeroed, then assigned; a tool's by tool_listing
// below), so that no two of its texts can change places unseen.
struct Listing {
  const char* program_name;     // names the tool in the line that says why a listing failed
  const char* path_prefix;
  const char* name_pattern;
  const char* listing_name;     // the listing file, in the current directory
  // The listing command, composed into command_size bytes: a command that does not fit is
  // refused, never written past them. command_buffer_size of the tool's pattern limit
  // (buffer_limits.h) holds the longest.
  char* command_buffer;
  int command_size;
  ListingSteps steps;
  // The checker's reads may be made ahead of their turn; nullptr for the cleaner, whose
  // reads are made in their turn: a stamp read ahead and a deletion made later would
  // widen the window in which a file read in between is still deleted.
  const ListingAhead* ahead;
};

// The buffers a tool hands the listing step, each sized from the limit it holds: intake
// fills the path prefix and the name pattern (intake.h), the step composes the command.
template <int pattern_max>
struct ListingBuffers {
  static_assert(pattern_max <= name_pattern_max, "a pattern the listing step takes");
  static constexpr unsigned pattern_size = pattern_max + 1;
  static constexpr unsigned command_size = command_buffer_size(pattern_max);
  char path_prefix[path_prefix_size];
  char name_pattern[pattern_size];
  char command[command_size];
};

// Builds a tool's Listing over its buffers: what the tools differ in is named here, the
// rest is the frame's. A listing name longer than the frame's limit, which sizes every
// command buffer, does not compile.
template <unsigned listing_name_size, int pattern_max>
constexpr Listing tool_listing(const char* program_name, const char (&listing_name)[listing_name_size],
                               ListingBuffers<pattern_max>& buffers, ListingSteps steps,
                               const ListingAhead* ahead = nullptr) {
  static_assert(listing_name_size - 1 <= listing_name_length,
                "a listing name holds at most listing_name_length (12) characters");
  Listing listing = {};
  listing.program_name = program_name;
  listing.path_prefix = buffers.path_prefix;
  listing.name_pattern = buffers.name_pattern;
  listing.listing_name = listing_name;
  listing.command_buffer = buffers.command;
  listing.command_size = buffers.command_size;
  listing.steps = steps;
  listing.ahead = ahead;
  return listing;
}

// The entries of a listing file, one at a time, as the listing step hands them on: the
// entry name is the piece read less its line end, a whole line up to the host's longest
// name; a longer line is cut to that length and read on in further pieces, which name no
// entry of their own, so such a name is untrusted; a NUL byte in the line ends the name
// early, so it is untrusted too: either would name another file than the line does.
struct ListedEntries {
  LineReader lines;
  char piece[read_limit];
  char name[entry_name_size];
  bool name_untrusted;
  bool continues_line;   // the last piece did not reach its line end
};

// Starts reading the listing file open at handle, under the platform's Ctrl-Z rule; the
// caller closes the handle.
void listed_entries_start(ListedEntries* entries, int handle);
// Reads the next entry into entries->name, setting entries->name_untrusted; false at the
// end of the listing (a last line without its line end is not handed on) or at a read that
// failed (reader_failed tells).
bool listed_entries_next(ListedEntries* entries);

// Runs the whole step, failure message and deletion of the listing file included, holding
// the current directory's lock from before the listing is written until it is deleted: a
// second run from the same directory waits, and says so on standard error once the wait
// is long. False when the listing failed (the lock not to be taken, the command refused
// by the screen or for not fitting its buffer, not started or failing, the listing file
// not to be opened): the failure message is then
// followed by a line on standard error that says why. listing must last as long as the run.
bool run_listing(const Listing& listing);

// Forms path prefix + entry name in a buffer of the frame's and returns it; the next call
// writes over it. The tools' fixed texts ("Error accessing") show this path.
const char* form_full_path(const Listing& listing, const char* entry_name);

// Forms the same path as the host names it, for our own lines ("Deleted", "Would delete",
// the reasons on standard error), so that it can be pasted into a shell: the path prefix
// with each separator written as the host's ('/' on POSIX: "logs\" and "logs/" give
// "logs/"), the separators it ends in written as one, then entry_name (none: the directory
// alone). A buffer of its own, which the next call writes over.
const char* form_host_path(const Listing& listing, const char* entry_name);

// Tells what could not be done with an entry, right after the platform call that failed:
// writes the line on standard error "PROGRAM: WHAT \"HOST PATH\": REASON" (REASON the
// platform's words), such as "cannot read the stamps of" or "cannot delete".
void tell_entry_failure(const Listing& listing, const char* what, const char* entry_name);

#endif
