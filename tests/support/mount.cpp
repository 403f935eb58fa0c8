#include "mount.h"

#include <errno.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cstring>

namespace {

unsigned long mount_flags(AccessMode mode) {
  switch (mode) {
    case AccessMode::noatime:     return MS_NOATIME;
    case AccessMode::relatime:    return MS_RELATIME;
    case AccessMode::strictatime: return MS_STRICTATIME;
    case AccessMode::lazytime:    return MS_LAZYTIME;
  }
  return 0;
}

}  // namespace

const char* access_mode_name(AccessMode mode) {
  switch (mode) {
    case AccessMode::noatime:     return "noatime";
    case AccessMode::relatime:    return "relatime";
    case AccessMode::strictatime: return "strictatime";
    case AccessMode::lazytime:    return "lazytime";
  }
  return "?";
}

TmpfsMount::TmpfsMount(const std::string& path, AccessMode mode) : path_(path) {
  const std::string what = std::string("a tmpfs mounted ") + access_mode_name(mode) + " on " + path;
  if (mount("tmpfs", path.c_str(), "tmpfs", mount_flags(mode), "size=4m,mode=0755") != 0) {
    why_not_ = what + " is refused: " + std::strerror(errno) +
               (errno == EPERM ? " (it takes root or CAP_SYS_ADMIN)" : "");
    return;
  }
  mounted_ = true;
  struct statvfs status;
  if (statvfs(path.c_str(), &status) != 0) {
    why_not_ = what + ": statvfs: " + std::strerror(errno);
    return;
  }
  if (((status.f_flag & ST_NOATIME) != 0) != (mode == AccessMode::noatime)) {
    why_not_ = what + " does not report the mode asked for";
    return;
  }
  made_ = true;
}

// A process of the test still inside the mount (a run that timed out) would keep a plain
// unmount busy: the mount is then detached, and goes once it is left.
TmpfsMount::~TmpfsMount() {
  if (mounted_ && umount2(path_.c_str(), 0) != 0) umount2(path_.c_str(), MNT_DETACH);
}
