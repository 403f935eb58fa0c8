// The held directory: DosOpenDirectory, DosCloseDirectory and DosQueryDirectoryInfo. An
// HDIRECTORY is the host's descriptor of the directory, opened once; every name given with
// it is resolved by the *at calls in that directory, no link followed (pathinfo.cpp,
// delete.cpp).
#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "delete.h"
#include "deleter.h"
#include "errorcode.h"
#include "hostpath.h"
#include "noatime.h"
#include "pathwalk.h"
#include "readahead.h"
#include "requests.h"

// Only a directory is held, reached by a walk that follows no link of another user into
// what is not theirs and takes no step out of a directory that others can rewrite
// (pathwalk.h); a path that cannot be walked so, or whose '\' could be a character of a
// name as well as a separator, is refused, and the walk's words say why (no errno does).
// The walk reads the path's separators itself; the '\' that ends a path prefix ends it.
APIRET DosOpenDirectory(const char* path, HDIRECTORY* directory) {
  host_finish_deletions();   // a service that takes a path (deleter.h)
  if (directory == nullptr) return ERROR_INVALID_PARAMETER;
  const APIRET request = check_entry_path(path);
  if (request != NO_ERROR) return request;
  char host_path[host_path_max];
  const APIRET translated = host_path_from_os2(path, host_path, sizeof host_path);
  if (translated != NO_ERROR) return translated;
  int fd = -1;
  WalkRefusal refusal;
  const int walked = walk_open_directory(path, &fd, &refusal);
  if (walked < 0) {
    char words[host_words_size];
    walk_refusal_words(walked, refusal, words, sizeof words);
    return host_failure_words(ERROR_ACCESS_DENIED, words);
  }
  if (walked != 0) return host_error_from_errno(walked, host_path);
  *directory = static_cast<HDIRECTORY>(fd);
  return NO_ERROR;
}

APIRET DosCloseDirectory(HDIRECTORY directory) {
  host_finish_deletions();   // they are made in the directory held
  host_drop_reads_ahead();   // and so are these
  host_forget_entry();
  return close(static_cast<int>(directory)) == 0 || errno == EINTR ? NO_ERROR : ERROR_INVALID_HANDLE;
}

// The mount of the descriptor itself, so of the directory held whatever its path names now
// (noatime.h).
APIRET DosQueryDirectoryInfo(HDIRECTORY directory, ULONG level, void* buffer, ULONG buffer_size) {
  const APIRET request = check_directory_info_request(level, buffer, buffer_size);
  if (request != NO_ERROR) return request;
  bool noatime = false;
  const int failed = read_noatime(static_cast<int>(directory), &noatime);
  if (failed != 0)
    return host_failure(failed == EBADF ? ERROR_INVALID_HANDLE : ERROR_ACCESS_DENIED, failed);
  const ULONG flags = noatime ? DIS_ACCESS_NOT_RECORDED : 0;
  memcpy(buffer, &flags, sizeof flags);
  return NO_ERROR;
}
