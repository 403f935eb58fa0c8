#include "errorcode.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include "host_text.h"
#include "hostpath.h"

namespace {

// ENOENT does not say which part is missing; OS/2 does, so look at the directory part.
APIRET missing_entry_error(const char* host_path) {
  const char* last_slash = strrchr(host_path, '/');
  if (last_slash == nullptr) return ERROR_FILE_NOT_FOUND;   // the current directory
  char directory[host_path_max];
  // The slash itself is left out: "/tmp/a/x" gives length 6, "/tmp/a".
  size_t length = static_cast<size_t>(last_slash - host_path);
  if (length == 0) length = 1;                               // "/name": the root
  if (length >= sizeof directory) return ERROR_PATH_NOT_FOUND;
  memcpy(directory, host_path, length);
  directory[length] = '\0';
  struct stat status;
  // stat follows links, so a link to a directory counts as one. It may overwrite errno, which does
  // no harm: the caller passes the original value on as error_number.
  if (stat(directory, &status) == 0 && S_ISDIR(status.st_mode)) return ERROR_FILE_NOT_FOUND;
  return ERROR_PATH_NOT_FOUND;
}

struct NotedFailure {
  APIRET code;
  int error_number;
  char words[host_words_size];   // empty: the error number's words
};
NotedFailure last_failure = {NO_ERROR, 0, ""};

}  // namespace

int host_errno_of(APIRET code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:        return ENOENT;
    case ERROR_ACCESS_DENIED:        return EACCES;
    case ERROR_INVALID_HANDLE:       return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:    return ENOMEM;
    case ERROR_BAD_FORMAT:           return ENOEXEC;
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:           return EIO;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_LEVEL:        return EINVAL;
    case ERROR_INTERRUPT:            return EINTR;
    case ERROR_BUFFER_OVERFLOW:      return E2BIG;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    default:                         return 0;
  }
}

APIRET host_failure(APIRET code, int error_number) {
  last_failure.code = code;
  last_failure.error_number = error_number;
  last_failure.words[0] = '\0';
  return code;
}

APIRET host_failure_words(APIRET code, const char* words, int error_number) {
  last_failure.code = code;
  last_failure.error_number = error_number;
  host_copy_cut(last_failure.words, sizeof last_failure.words, words);
  return code;
}

const char* host_words_behind(APIRET code) {
  return last_failure.code == code && last_failure.words[0] != '\0' ? last_failure.words : nullptr;
}

// Noted words with no call's error behind them say it all: no errno of the code's is added.
int host_errno_for_text(APIRET code) {
  if (last_failure.code == code && last_failure.error_number != 0) return last_failure.error_number;
  if (host_words_behind(code) != nullptr) return 0;
  return host_errno_of(code);
}

APIRET host_error_from_errno(int error_number, const char* host_path) {
  switch (error_number) {
    case ENOENT:       return host_failure(missing_entry_error(host_path), error_number);
    case ENOTDIR:
    case ELOOP:        return host_failure(ERROR_PATH_NOT_FOUND, error_number);
    case ENAMETOOLONG: return host_failure(ERROR_FILENAME_EXCED_RANGE, error_number);
    case ENOMEM:       return host_failure(ERROR_NOT_ENOUGH_MEMORY, error_number);
    case EINVAL:       return host_failure(ERROR_INVALID_PARAMETER, error_number);
    case ENOEXEC:      return host_failure(ERROR_BAD_FORMAT, error_number);
    default:           return host_failure(ERROR_ACCESS_DENIED, error_number);   // EACCES, EPERM, EROFS, EIO, ...
  }
}
