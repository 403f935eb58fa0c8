// Windows errors on OS/2 terms (errorcode.h).
#include "errorcode.h"

// Win32 kept the DOS and OS/2 error numbers; the few that the tools meet pass through, the
// rest of the refusals read as access denied, as the POSIX host reads them.
namespace {

// The Win32 error behind the last code made of one, so that DosQueryErrorText gives its
// own words: many errors come out as one code (ERROR_ACCESS_DENIED above all).
struct NotedError {
  APIRET code;
  DWORD win32_error;
  const char* words;   // what happened, where no Win32 error says it; or nullptr
};
NotedError last_error = {NO_ERROR, 0, nullptr};

APIRET code_of(DWORD win32_error) {
  switch (win32_error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_HANDLE:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_BAD_FORMAT:
    case ERROR_INVALID_DRIVE:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_INVALID_PARAMETER:
    case ERROR_BUFFER_OVERFLOW:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return win32_error;
    case ERROR_OUTOFMEMORY:     return ERROR_NOT_ENOUGH_MEMORY;
    case ERROR_BAD_EXE_FORMAT:  return ERROR_BAD_FORMAT;
    case ERROR_NOT_READY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:    return ERROR_PATH_NOT_FOUND;
    case ERROR_DIRECTORY:       return ERROR_PATH_NOT_FOUND;   // a file where a directory is meant
    default:                    return ERROR_ACCESS_DENIED;
  }
}

}  // namespace

APIRET host_error(DWORD win32_error) {
  const APIRET code = code_of(win32_error);
  last_error = {code, win32_error, nullptr};
  return code;
}

APIRET host_failure_words(APIRET code, const char* words) {
  last_error = {code, 0, words};
  return code;
}

DWORD host_error_behind(APIRET code) {
  return last_error.code == code && last_error.win32_error != 0 ? last_error.win32_error : code;
}

const char* host_words_behind(APIRET code) {
  return last_error.code == code ? last_error.words : nullptr;
}

APIRET host_last_error() {
  return host_error(GetLastError());
}

APIRET host_status_error(NTSTATUS status) {
  return host_error(RtlNtStatusToDosError(status));
}
