#include "work_dir.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "cleaner_contract.h"
#include "lock.h"
#include "shown.h"

namespace {

int base_fd = -1;
std::string base_path;
std::string own_name;   // this run's folder in base
bool own_made = false;  // own_name was made, and is to be removed
bool entered = false;   // and it is the current directory

// How many times the work directory may be found removed after its lock was taken (by
// systemd, which removes a service's runtime directory when the service stops, or by hand)
// before the run gives up.
constexpr int removals_max = 10;

bool fail(const std::string& path, const std::string& why) {
  write_line(2, "dirkeep-purge: work directory " + path + ": " + why);
  return false;
}

// A user but root who cannot use the default work directory is told how to run without it.
bool fail_with_errno(const std::string& path, int error_number) {
  std::string why = strerror(error_number);
  if (geteuid() != 0 && (error_number == EACCES || error_number == EPERM))
    why += " (as a user but root, give --work-dir DIR, a directory of your own, and --config FILE)";
  return fail(path, why);
}

// A directory of this user with mode 0700 and nothing else: anything more would let
// another user put a file or a link where the cleaner writes its listing.
bool private_directory(int fd, const std::string& path) {
  struct stat status;
  if (fstat(fd, &status) != 0) return fail(path, strerror(errno));
  if (status.st_uid != geteuid())
    return fail(path, "owned by uid " + std::to_string(status.st_uid) + ", not by uid " +
                          std::to_string(geteuid()));
  if ((status.st_mode & 07777) != 0700) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    return fail(path, std::string("mode ") + mode + ", not 0700");
  }
  return true;
}

int open_private(int at, const std::string& name, const std::string& path) {
  const int fd = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int open_error = errno;
    struct stat status;
    if (fstatat(at, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
      fail(path, "a symbolic link, not a directory");
    else if (open_error == ENOTDIR) fail(path, "not a directory");
    else fail_with_errno(path, open_error);
    return -1;
  }
  if (!private_directory(fd, path)) {
    close(fd);
    return -1;
  }
  return fd;
}

// Whether path still names the directory open at fd: a run that waited for the lock may
// hold a directory that was removed meanwhile, whose lock no later run would see.
// 1 it does, 0 it does not, -1 after a line on standard error.
int still_named(int fd, const std::string& path) {
  struct stat held, named;
  if (fstat(fd, &held) != 0) {
    fail(path, strerror(errno));
    return -1;
  }
  if (fstatat(AT_FDCWD, path.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return 0;
    fail(path, strerror(errno));
    return -1;
  }
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino ? 1 : 0;
}

// Makes base when missing, opens and checks it, and locks it, retrying while base is
// replaced before the lock is held: base_fd is then the directory that base names, locked.
// False after one line on standard error (or none, when an ending signal came).
bool open_locked_base(const std::string& base, bool wait) {
  bool told = false;
  for (int removals = 0;; ++removals) {
    if (removals > removals_max)
      return fail(base, "it was removed " + std::to_string(removals_max) + " times while this run waited");
    if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) return fail_with_errno(base, errno);
    base_fd = open_private(AT_FDCWD, base, base);
    if (base_fd < 0 || !lock_work_dir(base_fd, base, wait, &told)) return false;
    const int named = still_named(base_fd, base);
    if (named != 0) return named > 0;
    close(base_fd);
    base_fd = -1;
  }
}

}  // namespace

bool enter_work_dir(const std::string& base, bool wait) {
  if (!open_locked_base(base, wait)) return false;
  base_path = base;

  // A folder of this run's own, so that two runs never share a listing file.
  for (int attempt = 0;; ++attempt) {
    own_name = "run." + std::to_string(getpid());
    if (attempt > 0) own_name += "." + std::to_string(attempt);
    if (mkdirat(base_fd, own_name.c_str(), 0700) == 0) break;
    if (errno != EEXIST || attempt == 99) return fail(base + "/" + own_name, strerror(errno));
  }
  own_made = true;
  const std::string own_path = base + "/" + own_name;
  const int own = open_private(base_fd, own_name, own_path);
  if (own < 0) return false;
  entered = fchdir(own) == 0;
  const int entering_error = errno;
  close(own);
  return entered || fail(own_path, std::string("cannot enter it: ") + strerror(entering_error));
}

bool leave_work_dir() {
  if (base_fd < 0) return true;
  bool left = true;
  if (own_made) {
    const std::string own_path = base_path + "/" + own_name;
    if (entered && fchdir(base_fd) != 0) left = fail(base_path, strerror(errno));
    const int own = openat(base_fd, own_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (own >= 0) {
      unlinkat(own, cleaner_listing_name, 0);
      close(own);
    }
    if (unlinkat(base_fd, own_name.c_str(), AT_REMOVEDIR) != 0)
      left = fail(own_path, std::string("cannot remove it: ") + strerror(errno));
  }
  close(base_fd);
  base_fd = -1;
  own_made = entered = false;
  return left;
}
