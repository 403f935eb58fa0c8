#include "listing.h"

#include "buffer_limits.h"
#include "console.h"
#include "host_naming.h"
#include "interpreter_syntax.h"
#include "linereader.h"
#include "platform.h"
#include "text.h"

namespace {

// Each piece of a line read, and each full path, in buffers of their own: the command stays
// where the failure message of a read that failed midway shows it.
ListedEntries listed;
char full_path[full_path_size];
char host_path[full_path_size];
int32_t entries_handed_on = 0;   // by the last read of the listing file

// Why the directory could not be held: "cannot hold the directory PATH: WORDS".
char hold_failure[reason_line_size];

// A wait this long for another run's lock is told on standard error.
constexpr uint32_t lock_wait_told_ms = 1000;

// The listing whose tool speaks last when a signal ends the run.
const Listing* stopping_listing = nullptr;

// "DIR /b " + file specification + " > " + listing name, in the listing's command buffer.
// A file specification with a blank goes in double quotes, so that it reaches DIR as one
// argument; on Windows every one does (interpreter_syntax.h). False when the command does
// not fit: what fitted stays, for the failure message, and the command is not run.
bool compose_command(const Listing& listing) {
  const bool quoted = spec_always_quoted || text_has_any(listing.path_prefix, " \t") ||
                      text_has_any(listing.name_pattern, " \t");
  const char* quote = quoted ? "\"" : "";
  const char* const pieces[] = {"DIR /b ", quote, listing.path_prefix, listing.name_pattern,
                                quote,     " > ", listing.listing_name};
  listing.command_buffer[0] = '\0';
  for (const char* piece : pieces)
    if (!text_append_cut(listing.command_buffer, listing.command_size, piece)) return false;
  return true;
}

// Why a command that does not fit is not run: "the listing command does not fit in N
// bytes", N the listing's command size (at most 11 characters, text_append_decimal).
constexpr char unfit_lead[] = "the listing command does not fit in ";
constexpr char unfit_end[] = " bytes";
char unfit_reason[sizeof unfit_lead + 11 + sizeof unfit_end];

const char* spell_unfit_reason(const Listing& listing) {
  unfit_reason[0] = '\0';
  text_append_cut(unfit_reason, sizeof unfit_reason, unfit_lead);
  text_append_decimal(unfit_reason, listing.command_size);
  text_append_cut(unfit_reason, sizeof unfit_reason, unfit_end);
  return unfit_reason;
}

constexpr char refused_lead[] = "listing command not run: the pathspec or the pattern holds ";
constexpr char no_reason_known[] = "the listing failed";

// The reason names the characters that this build's screen refuses, "... holds & | < or >",
// spelled when compiling.
struct RefusedReason {
  char text[sizeof refused_lead + 4 * sizeof screened_marks];
};

constexpr RefusedReason spell_refused_reason() {
  RefusedReason reason = {};
  int length = 0;
  for (int i = 0; refused_lead[i] != '\0'; ++i) reason.text[length++] = refused_lead[i];
  for (int i = 0; screened_marks[i] != '\0'; ++i) {
    const char* separator = i == 0 ? "" : screened_marks[i + 1] == '\0' ? " or " : " ";
    while (*separator != '\0') reason.text[length++] = *separator++;
    reason.text[length++] = screened_marks[i];
  }
  return reason;
}

constexpr RefusedReason refused_reason = spell_refused_reason();

bool spec_holds_screened_mark(const Listing& listing) {
  return text_has_any(listing.path_prefix, screened_marks) ||
         text_has_any(listing.name_pattern, screened_marks);
}

// Copies the entry name of the piece read into entries->name, cut to entry_name_max, and
// marks it untrusted when it was cut or held a NUL (listing.h). Returns whether the piece
// ended its line.
bool copy_entry_name(ListedEntries* entries) {
  const int piece_length = reader_stored(&entries->lines);
  const bool ended = piece_length > 0 && entries->piece[piece_length - 1] == '\n';
  const int length = ended ? piece_length - 1 : piece_length;
  const int copied =
      text_copy_cut(entries->name, entries->piece, length < entry_name_max ? length : entry_name_max);
  entries->name_untrusted = length > entry_name_max || copied < length;
  return ended;
}

// A tool whose reads may be made ahead has a second reader of the listing keep ahead of
// this one (ListingAhead).
bool read_listing_file(const Listing& listing) {
  entries_handed_on = 0;
  int handle;
  if (platform_open_read(listing.listing_name, &handle) != 0) return false;
  listed_entries_start(&listed, handle);
  if (listing.ahead != nullptr) listing.ahead->start(listing);
  while (listed_entries_next(&listed)) {
    if (listing.ahead != nullptr) listing.ahead->before_entry();
    listing.steps.per_entry(listing, listed.name, listed.name_untrusted);
    ++entries_handed_on;
  }
  if (listing.ahead != nullptr) listing.ahead->stop();
  platform_close(handle);
  return !reader_failed(&listed.lines);   // a read that failed is no end of the listing
}

// Whether the listing file holds no byte: one that cannot be opened or read holds no listing.
bool listing_file_empty(const Listing& listing) {
  int handle;
  if (platform_open_read(listing.listing_name, &handle) != 0) return false;
  char byte;
  unsigned got = 0;
  const bool read = platform_read(handle, &byte, 1, &got) == 0;
  platform_close(handle);
  return read && got == 0;
}

// Why the step failed, or nullptr when it listed; a command that did not fit, or that the
// screen refuses, is not run. An interpreter whose DIR ends with a status
// of its own when no name matches has listed no name when its listing file is empty, so long
// as the directory was held: a missing or unreadable one ends the same way.
const char* list_entries(const Listing& listing, bool command_composed, bool directory_held) {
  if (!command_composed) return spell_unfit_reason(listing);
  if (spec_holds_screened_mark(listing)) return refused_reason.text;
  const int32_t result = platform_run_listing_command(listing.command_buffer);
  if (result == 0 && read_listing_file(listing)) return nullptr;
  if (result != 0 && result == no_match_status && directory_held && listing_file_empty(listing))
    return nullptr;
  const char* reason = platform_failure_reason();
  return reason[0] != '\0' ? reason : no_reason_known;
}

// The tool's last words and then the console's text, when a signal ends the run.
void write_out_at_stop() {
  if (stopping_listing->steps.at_stop != nullptr) stopping_listing->steps.at_stop(*stopping_listing);
  con_flush();
}

// Two runs from one current directory would share its listing file and read each other's
// listing (or an empty one, which reads as a clean run). A lock that cannot be taken at
// all is a failed listing, never a run without it; the listing file is then not touched,
// since another run may be using it.
bool lock_current_directory(const Listing& listing) {
  int locked = platform_lock_current_directory(lock_wait_told_ms);
  if (locked == lock_busy) {
    con_notice_line(listing.program_name, "waiting for another run in the current directory to end");
    locked = platform_lock_current_directory(lock_wait_forever);
  }
  if (locked == 0) return true;
  listing.steps.print_failure(listing, listing.command_buffer);
  con_error_line(listing.program_name, platform_failure_reason());
  return false;
}

}  // namespace

void listed_entries_start(ListedEntries* entries, int handle) {
  reader_start(&entries->lines, handle, platform_ctrl_z_rule());
  entries->continues_line = false;
}

bool listed_entries_next(ListedEntries* entries) {
  if (!reader_get_line(&entries->lines, entries->piece, read_limit)) return false;
  if (reader_at_eof(&entries->lines)) return false;
  const bool ended = copy_entry_name(entries);
  entries->name_untrusted = entries->name_untrusted || entries->continues_line;
  entries->continues_line = !ended;
  return true;
}

// The directory is held before the interpreter lists it, so that the names listed are
// read and deleted in the directory that was listed. One the interpreter could list and
// the tool could not hold makes every entry an access error: the reason is told, once,
// after the entries, when there were any (a listing that failed tells its own).
bool run_listing(const Listing& listing) {
  const bool command_composed = compose_command(listing);
  if (!lock_current_directory(listing)) return false;
  hold_failure[0] = '\0';
  if (platform_hold_directory(listing.path_prefix) != 0) {
    text_append_cut(hold_failure, reason_line_size, "cannot hold the directory ");
    text_append_cut(hold_failure, reason_line_size, form_host_path(listing, ""));
    text_append_cut(hold_failure, reason_line_size, ": ");
    text_append_cut(hold_failure, reason_line_size, platform_failure_reason());
  } else if (listing.steps.directory_held != nullptr) {
    listing.steps.directory_held(listing);
  }
  stopping_listing = &listing;
  platform_guard_listing_file(listing.listing_name, write_out_at_stop);
  const char* failure = list_entries(listing, command_composed, hold_failure[0] == '\0');
  if (failure != nullptr) {
    listing.steps.print_failure(listing, listing.command_buffer);
    con_error_line(listing.program_name, failure);
  } else if (hold_failure[0] != '\0' && entries_handed_on > 0) {
    con_error_line(listing.program_name, hold_failure);
  }
  if (platform_delete(listing.listing_name) != 0) {
    const char* reason = platform_failure_reason();
    con_error_line(listing.program_name, reason[0] != '\0' ? reason : "cannot delete the listing file");
  }
  platform_guard_listing_file(nullptr, write_out_at_stop);
  platform_unlock_current_directory();
  return failure == nullptr;
}

const char* form_full_path(const Listing& listing, const char* name) {
  full_path[0] = '\0';
  text_append_cut(full_path, full_path_size, listing.path_prefix);
  text_append_cut(full_path, full_path_size, name);
  return full_path;
}

// The path prefix always ends in the '\' that intake appends; a pathspec "logs/" ends in
// "/\" then, which names the same directory as "logs/".
const char* form_host_path(const Listing& listing, const char* name) {
  int length = 0;
  for (const char* at = listing.path_prefix; *at != '\0' && length < full_path_size - 1; ++at)
    host_path[length++] = *at == '\\' || *at == '/' ? host_separator : *at;
  while (length > 1 && host_path[length - 2] == host_separator) --length;
  host_path[length] = '\0';
  text_append_cut(host_path, full_path_size, name);
  return host_path;
}

void tell_entry_failure(const Listing& listing, const char* what, const char* failed_entry) {
  char line[reason_line_size];
  line[0] = '\0';
  text_append_cut(line, reason_line_size, what);
  text_append_cut(line, reason_line_size, " \"");
  text_append_cut(line, reason_line_size, form_host_path(listing, failed_entry));
  text_append_cut(line, reason_line_size, "\": ");
  text_append_cut(line, reason_line_size, platform_failure_reason());
  con_error_line(listing.program_name, line);
}
