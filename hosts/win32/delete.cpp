// DosDelete and DosDeleteEntry: one file or one symbolic link that is not read-only, and
// nothing else, judged and removed through one handle.
#include "win32.h"

#include "entry.h"
#include "errorcode.h"
#include "handles.h"
#include "host_text.h"
#include "requests.h"
#include "signals.h"

namespace {

// What DosDeleteEntry made of its last removal taken on, until DosQueryDeletion tells it:
// the deletions are made at once, one at a time.
// A name of a directory's entry: 255 UTF-16 units, in ANSI at most 3 bytes each (UTF-8's
// most), and the terminator.
constexpr size_t outcome_name_size = 3 * 255 + 1;
struct Outcome {
  bool waiting;
  char name[outcome_name_size];
  APIRET result;
};
Outcome last_outcome = {false, "", NO_ERROR};

// The checks and the deletion act on one handle, so that what is judged is what goes; the
// handle is closed. The refusal (another kind of entry than a file or a link, a read-only
// file), or NO_ERROR with *outcome the result of the removal tried.
APIRET judge_remove_and_close(HANDLE entry, APIRET* outcome) {
  EntryKind kind = EntryKind::other;
  DWORD attributes;
  APIRET refusal = NO_ERROR;
  *outcome = host_entry_kind(entry, &kind, &attributes);
  if (*outcome == NO_ERROR) {
    if (kind != EntryKind::file && kind != EntryKind::symbolic_link) refusal = ERROR_ACCESS_DENIED;
    else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) refusal = ERROR_ACCESS_DENIED;
  }
  if (*outcome == NO_ERROR && refusal == NO_ERROR) {
    FILE_DISPOSITION_INFO disposition;
    disposition.DeleteFile = TRUE;
    if (!SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof disposition))
      *outcome = host_last_error();
  }
  CloseHandle(entry);
  return refusal;
}

void tell_outcome(const char* name, APIRET result) {
  last_outcome.waiting = true;
  host_copy_cut(last_outcome.name, sizeof last_outcome.name, name);
  last_outcome.result = result;
}

}  // namespace

APIRET DosDelete(const char* path) {
  host_fail_critical_errors();
  host_stop_if_ending();
  const APIRET request = check_entry_path(path);
  if (request != NO_ERROR) return request;
  HANDLE entry;
  const APIRET opened = host_open_path(path, DELETE, &entry);
  if (opened != NO_ERROR) return opened;
  APIRET outcome = NO_ERROR;
  const APIRET refusal = judge_remove_and_close(entry, &outcome);
  return refusal != NO_ERROR ? refusal : outcome;
}

// The result is the refusal, or NO_ERROR for a removal taken on, whose outcome
// DosQueryDeletion tells.
APIRET DosDeleteEntry(HDIRECTORY directory, const char* name) {
  host_fail_critical_errors();
  host_stop_if_ending();
  const HANDLE held = host_held_directory(directory);
  if (held == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  if (name == nullptr) return ERROR_INVALID_NAME;
  HANDLE entry;
  const APIRET opened = host_open_entry(held, name, DELETE, &entry);
  if (opened == ERROR_INVALID_NAME) return opened;
  if (opened != NO_ERROR) {
    tell_outcome(name, opened);
    return NO_ERROR;
  }
  APIRET outcome = NO_ERROR;
  const APIRET refusal = judge_remove_and_close(entry, &outcome);
  if (refusal == NO_ERROR) tell_outcome(name, outcome);
  return refusal;
}

APIRET DosQueryDeletion(HDIRECTORY, ULONG, char* name, ULONG name_size, APIRET* result) {
  if (name == nullptr || name_size == 0 || result == nullptr) return ERROR_INVALID_PARAMETER;
  if (!last_outcome.waiting) return ERROR_NO_MORE_FILES;
  last_outcome.waiting = false;
  host_copy_cut(name, name_size, last_outcome.name);
  *result = last_outcome.result;
  return NO_ERROR;
}
