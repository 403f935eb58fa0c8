// The held directory: DosOpenDirectory and DosCloseDirectory. An HDIRECTORY is the host's
// descriptor of the directory, opened once; every name given with it is resolved by the
// *at calls in that directory, no link followed (pathinfo.cpp, delete.cpp).
#include <errno.h>
#include <unistd.h>

#include "delete.h"
#include "deleter.h"
#include "errorcode.h"
#include "hostpath.h"
#include "pathwalk.h"
#include "readahead.h"
#include "requests.h"

// Only a directory is held, reached by a walk that follows no link of another user into
// what is not theirs and takes no step out of a directory that others can rewrite
// (pathwalk.h); a path that cannot be walked so, or whose '\' could be a character of a
// name as well as a separator, is refused. The walk reads the path's separators itself.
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
  if (walked < 0) return host_failure(ERROR_ACCESS_DENIED, EACCES);   // cmd's walk says why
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
