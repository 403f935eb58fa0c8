// DosDelete and DosDeleteEntry: one file or one symbolic link that is not read-only, and
// nothing else, judged and removed through one handle.
#include "ending.h"
#include "entry.h"
#include "handles.h"
#include "hostpath.h"

namespace {

// The checks and the deletion act on one handle, so that what is judged is what goes.
APIRET delete_opened(HANDLE entry) {
  EntryKind kind = EntryKind::other;
  DWORD attributes;
  const APIRET kind_known = host_entry_kind(entry, &kind, &attributes);
  if (kind_known != NO_ERROR) return kind_known;
  if (kind != EntryKind::file && kind != EntryKind::symbolic_link) return ERROR_ACCESS_DENIED;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return ERROR_ACCESS_DENIED;
  FILE_DISPOSITION_INFO disposition;
  disposition.DeleteFile = TRUE;
  if (!SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof disposition))
    return host_last_error();
  return NO_ERROR;
}

APIRET delete_opened_and_close(HANDLE entry) {
  const APIRET deleted = delete_opened(entry);
  CloseHandle(entry);
  return deleted;
}

}  // namespace

APIRET DosDelete(const char* path) {
  host_begin_service();
  const APIRET request = check_entry_path(path);
  if (request != NO_ERROR) return request;
  HANDLE entry;
  const APIRET opened = host_open_path(path, DELETE, &entry);
  if (opened != NO_ERROR) return opened;
  return delete_opened_and_close(entry);
}

APIRET DosDeleteEntry(HDIRECTORY directory, const char* name) {
  host_begin_service();
  const HANDLE held = host_held_directory(directory);
  if (held == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  HANDLE entry;
  const APIRET opened = host_open_entry(held, name, DELETE, &entry);
  if (opened != NO_ERROR) return opened;
  return delete_opened_and_close(entry);
}
