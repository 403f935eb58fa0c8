// The held directory: DosOpenDirectory, DosCloseDirectory and DosQueryDirectoryInfo. An
// HDIRECTORY is a number of the handle table; the names given with it are opened relative
// to its handle (entry.h).
#include <string.h>

#include "win32.h"

#include "errorcode.h"
#include "handles.h"
#include "hostpath.h"
#include "requests.h"
#include "signals.h"

// The handle lets others read and write the directory's entries but not take the directory
// itself (no FILE_SHARE_DELETE): while it is held, the directory cannot be renamed, moved
// or removed, so its path keeps naming it.
APIRET DosOpenDirectory(const char* path, HDIRECTORY* directory) {
  host_fail_critical_errors();
  host_stop_if_ending();
  if (directory == nullptr) return ERROR_INVALID_PARAMETER;
  const APIRET request = check_entry_path(path);
  if (request != NO_ERROR) return request;
  wchar_t wide[host_path_max];
  const APIRET translated = host_wide_path(path, wide, host_path_max);
  if (translated != NO_ERROR) return translated;
  const HANDLE held = CreateFileW(
      wide, FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
      nullptr);
  if (held == INVALID_HANDLE_VALUE) return host_last_error();
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(held, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    CloseHandle(held);
    return ERROR_PATH_NOT_FOUND;
  }
  uint32_t number;
  if (!host_add_handle(held, &number)) {
    CloseHandle(held);
    return ERROR_TOO_MANY_OPEN_FILES;
  }
  *directory = number;
  return NO_ERROR;
}

APIRET DosCloseDirectory(HDIRECTORY directory) {
  if (host_held_directory(directory) == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  return DosClose(directory);
}

// Windows keeps the last access as its own policy decides, volume by volume, and no handle
// tells it: the directory is taken as one whose last access is recorded.
APIRET DosQueryDirectoryInfo(HDIRECTORY directory, ULONG level, void* buffer, ULONG buffer_size) {
  const APIRET request = check_directory_info_request(level, buffer, buffer_size);
  if (request != NO_ERROR) return request;
  if (host_held_directory(directory) == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  const ULONG flags = 0;
  memcpy(buffer, &flags, sizeof flags);
  return NO_ERROR;
}
