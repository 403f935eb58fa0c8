#include "noatime.h"

#include <errno.h>
#include <sys/statvfs.h>

namespace {

// What a statvfs call that returned result read, or its errno.
int noatime_read(int result, const struct statvfs& status, bool* noatime) {
  if (result != 0) return errno;
  *noatime = (status.f_flag & ST_NOATIME) != 0;
  return 0;
}

}  // namespace

int read_noatime(int fd, bool* noatime) {
  struct statvfs status;
  const int result = fstatvfs(fd, &status);
  return noatime_read(result, status, noatime);
}

int read_noatime_at(const char* path, bool* noatime) {
  struct statvfs status;
  const int result = statvfs(path, &status);
  return noatime_read(result, status, noatime);
}
