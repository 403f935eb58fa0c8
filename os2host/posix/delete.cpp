// DosDelete and DosDeleteEntry: one file or symbolic link (the link, never its target),
// nothing else. Never remove(3), and unlinkat without AT_REMOVEDIR: neither may take a
// directory. An entry of a held directory whose record was just read is judged from it
// at once and removed behind the caller (deleter.h).
#include "delete.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "deleter.h"
#include "hostpath.h"

namespace {

struct LastEntry {
  bool known;
  HDIRECTORY directory;
  char name[NAME_MAX + 1];
  mode_t mode;
};

LastEntry last_entry;

const mode_t* remembered_mode(HDIRECTORY directory, const char* name) {
  if (!last_entry.known || last_entry.directory != directory || strcmp(last_entry.name, name) != 0)
    return nullptr;
  return &last_entry.mode;
}

// OS/2 keeps a read-only attribute that refuses deletion; the owner's write bit stands for
// it. Any other kind of entry than a file or a link is refused too.
APIRET refusal_of(mode_t mode) {
  const bool deletable_kind = S_ISREG(mode) || S_ISLNK(mode);
  const bool read_only_file = S_ISREG(mode) && (mode & S_IWUSR) == 0;
  return deletable_kind && !read_only_file ? NO_ERROR : ERROR_ACCESS_DENIED;
}

// known_mode, when not nullptr, is the entry's mode as just read: it is not looked at again.
APIRET delete_entry(int directory, const char* host_path, const mode_t* known_mode) {
  struct stat status;
  if (known_mode != nullptr) status.st_mode = *known_mode;
  else if (fstatat(directory, host_path, &status, AT_SYMLINK_NOFOLLOW) != 0)
    return host_error_from_errno(errno, host_path);
  const APIRET refusal = refusal_of(status.st_mode);
  if (refusal != NO_ERROR) return refusal;
  if (unlinkat(directory, host_path, 0) != 0) return host_error_from_errno(errno, host_path);
  return NO_ERROR;
}

}  // namespace

void host_remember_entry(HDIRECTORY directory, const char* name, mode_t mode) {
  const size_t length = strlen(name);
  last_entry.known = length < sizeof last_entry.name;
  if (!last_entry.known) return;
  memcpy(last_entry.name, name, length + 1);
  last_entry.directory = directory;
  last_entry.mode = mode;
}

void host_forget_entry() {
  last_entry.known = false;
}

APIRET DosDelete(const char* path) {
  const APIRET request = check_entry_path(path);
  if (request != NO_ERROR) return request;
  char host_path[host_path_max];
  const APIRET translated = host_path_from_os2(path, host_path, sizeof host_path);
  if (translated != NO_ERROR) return translated;
  return delete_entry(AT_FDCWD, host_path, nullptr);
}

// The result of a deletion handed over is the refusal or NO_ERROR. An entry whose record
// was not just read is judged from what stands at the name once the removals handed over
// are made.
APIRET DosDeleteEntry(HDIRECTORY directory, const char* name) {
  if (name == nullptr || !host_plain_name(name)) return ERROR_INVALID_NAME;
  const int fd = static_cast<int>(directory);
  const mode_t* known_mode = remembered_mode(directory, name);
  host_forget_entry();
  if (known_mode == nullptr) {
    host_finish_deletions();
    return delete_entry(fd, name, nullptr);
  }
  const APIRET refusal = refusal_of(*known_mode);
  if (refusal != NO_ERROR) return refusal;
  return host_queue_deletion(fd, name) ? NO_ERROR : delete_entry(fd, name, known_mode);
}
