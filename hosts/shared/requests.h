// What the OS/2 services check and do alike on every host, whatever the host does after:
// each service checks its request here first, in one order on every host (the request's
// pointers and words, then the path or name), so that a bad call is answered alike.
// Each check_ routine returns NO_ERROR for a request the service goes on with, or the code
// the service returns at once, having done nothing else.
#ifndef OS2HOST_REQUESTS_H
#define OS2HOST_REQUESTS_H

#include <stddef.h>
#include <string.h>

#include "host_text.h"
#include "os2.h"

// Tells whether the path holds `*` or `?`: OS/2 refuses such a name wherever one entry is
// meant.
inline bool host_path_has_wildcard(const char* os2_path) {
  return strpbrk(os2_path, "*?") != nullptr;
}

// Checks a path where one entry is meant: given, and without wildcards.
inline APIRET check_entry_path(const char* os2_path) {
  if (os2_path == nullptr) return ERROR_INVALID_PARAMETER;
  return host_path_has_wildcard(os2_path) ? ERROR_INVALID_NAME : NO_ERROR;
}

// Checks DosQueryPathInfo's and DosQueryEntryInfo's request: FIL_STANDARD, into a buffer
// that holds the record.
inline APIRET check_info_request(ULONG level, const void* buffer, ULONG buffer_size) {
  if (level != FIL_STANDARD) return ERROR_INVALID_LEVEL;
  if (buffer == nullptr) return ERROR_INVALID_PARAMETER;
  if (buffer_size < sizeof(FILESTATUS3)) return ERROR_BUFFER_OVERFLOW;
  return NO_ERROR;
}

// Checks DosQueryDirectoryInfo's request: DIL_STAMPS, into a buffer that holds a ULONG.
inline APIRET check_directory_info_request(ULONG level, const void* buffer, ULONG buffer_size) {
  if (level != DIL_STAMPS) return ERROR_INVALID_LEVEL;
  if (buffer == nullptr) return ERROR_INVALID_PARAMETER;
  if (buffer_size < sizeof(ULONG)) return ERROR_BUFFER_OVERFLOW;
  return NO_ERROR;
}

// Checks DosQuerySysInfo's request, for the version numbers only, and sets *count to how
// many are asked for.
inline APIRET check_sysinfo_request(ULONG first, ULONG last, const void* buffer,
                                    ULONG buffer_size, ULONG* count) {
  if (buffer == nullptr || first > last || first < QSV_VERSION_MAJOR || last > QSV_VERSION_MINOR)
    return ERROR_INVALID_PARAMETER;
  *count = last - first + 1;
  return buffer_size < *count * sizeof(ULONG) ? ERROR_BUFFER_OVERFLOW : NO_ERROR;
}

// Checks DosQueryCp's request: room for one code page, which is all that ours report;
// sets *size_used to 0, for the service to set once it fills the buffer.
inline APIRET check_codepage_request(ULONG size, const ULONG* code_pages, ULONG* size_used) {
  if (code_pages == nullptr || size_used == nullptr) return ERROR_INVALID_PARAMETER;
  *size_used = 0;
  return size < sizeof(ULONG) ? ERROR_BUFFER_OVERFLOW : NO_ERROR;
}

// Checks DosOpen's request as the tools make it: an existing file, read-only. Creating or
// replacing a file, or writing one, is no service of this layer's.
inline APIRET check_open_request(const char* path, const HFILE* handle, ULONG open_flags,
                                 ULONG open_mode) {
  constexpr ULONG open_action_mask = 0x00FF;   // the if-exists and if-new nibbles
  constexpr ULONG open_access_mask = 0x0007;   // OPEN_ACCESS_* in the mode word
  if (path == nullptr || handle == nullptr) return ERROR_INVALID_PARAMETER;
  if ((open_flags & open_action_mask) != (OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW))
    return ERROR_INVALID_PARAMETER;
  if ((open_mode & open_access_mask) != OPEN_ACCESS_READONLY) return ERROR_INVALID_PARAMETER;
  return check_entry_path(path);
}

// Checks DosExecPgm's request, synchronous only. Empties fail_name first, or sets
// *fail_name_size to 0 where there is no buffer to name a failing program in.
inline APIRET check_exec_request(char* fail_name, LONG* fail_name_size, ULONG flags,
                                 const RESULTCODES* result, const char* program) {
  if (*fail_name_size > 0 && fail_name != nullptr) fail_name[0] = '\0';
  else *fail_name_size = 0;
  if (program == nullptr || result == nullptr || flags != EXEC_SYNC) return ERROR_INVALID_PARAMETER;
  return NO_ERROR;
}

// Names program in fail_name (cut to fit) and returns code, for DosExecPgm's failure to
// start it.
inline APIRET exec_start_failure(APIRET code, const char* program, char* fail_name,
                                 LONG fail_name_size) {
  if (fail_name_size > 0) host_copy_cut(fail_name, static_cast<size_t>(fail_name_size), program);
  return code;
}

#endif
