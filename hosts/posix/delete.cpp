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
#include "errorcode.h"
#include "host_text.h"
#include "hostpath.h"
#include "readahead.h"
#include "requests.h"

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
// The words for it are the host's nearest: a directory, another kind, a read-only file.
APIRET refusal_of(mode_t mode) {
  if (S_ISDIR(mode)) return host_failure(ERROR_ACCESS_DENIED, EISDIR);
  if (!S_ISREG(mode) && !S_ISLNK(mode)) return host_failure(ERROR_ACCESS_DENIED, EPERM);
  if (S_ISREG(mode) && (mode & S_IWUSR) == 0) return host_failure(ERROR_ACCESS_DENIED, EACCES);
  return NO_ERROR;
}

// The entry at host_path in directory judged from what stands there now: the refusal, or
// NO_ERROR with *error_number the outcome of the removal then tried (0: made; the errno of
// a failed look or removal).
APIRET judge_and_remove(int directory, const char* host_path, int* error_number) {
  struct stat status;
  if (fstatat(directory, host_path, &status, AT_SYMLINK_NOFOLLOW) != 0) {
    *error_number = errno;
    return NO_ERROR;
  }
  const APIRET refusal = refusal_of(status.st_mode);
  if (refusal == NO_ERROR) *error_number = unlinkat(directory, host_path, 0) == 0 ? 0 : errno;
  return refusal;
}

// A removal taken on in the directory and made at once, its outcome told in its turn:
// the removal and its outcome kept as one stretch that a signal's ending does not cut, and
// none begun once a signal has stopped the deletions.
void remove_and_tell(int directory, const char* name) {
  DosEnterMustComplete(nullptr);
  if (!host_deletions_stopped()) host_tell_outcome(name, unlinkat(directory, name, 0) == 0 ? 0 : errno);
  DosExitMustComplete(nullptr);
}

// The same for an entry judged from what stands at the name now: the refusal, or NO_ERROR.
APIRET judge_remove_and_tell(int directory, const char* name) {
  DosEnterMustComplete(nullptr);
  APIRET refusal = NO_ERROR;
  if (!host_deletions_stopped()) {
    int error_number = 0;
    refusal = judge_and_remove(directory, name, &error_number);
    if (refusal == NO_ERROR) host_tell_outcome(name, error_number);
  }
  DosExitMustComplete(nullptr);
  return refusal;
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
  host_finish_deletions();   // a service that takes a path (deleter.h)
  const APIRET request = check_entry_path(path);
  if (request != NO_ERROR) return request;
  char host_path[host_path_max];
  const APIRET translated = host_path_from_os2(path, host_path, sizeof host_path);
  if (translated != NO_ERROR) return translated;
  int error_number = 0;
  const APIRET refusal = judge_and_remove(AT_FDCWD, host_path, &error_number);
  if (refusal != NO_ERROR) return refusal;
  return error_number == 0 ? NO_ERROR : host_error_from_errno(error_number, host_path);
}

// The result is the refusal, or NO_ERROR for a removal taken on, whose outcome
// DosQueryDeletion tells. An entry whose record was not just read is judged from what
// stands at the name once the removals handed over are made.
APIRET DosDeleteEntry(HDIRECTORY directory, const char* name) {
  if (name == nullptr || !host_plain_name(name)) return ERROR_INVALID_NAME;
  const int fd = static_cast<int>(directory);
  host_drop_reads_ahead();   // a record read ahead would outlive the deletion
  const mode_t* known_mode = remembered_mode(directory, name);
  host_forget_entry();
  if (known_mode == nullptr) {
    host_finish_deletions();   // judged and removed now, after those handed over
    return judge_remove_and_tell(fd, name);
  }
  const APIRET refusal = refusal_of(*known_mode);
  if (refusal != NO_ERROR) return refusal;
  if (!host_queue_deletion(fd, name)) remove_and_tell(fd, name);
  return NO_ERROR;
}

APIRET DosQueryDeletion(HDIRECTORY, ULONG wait, char* name, ULONG name_size, APIRET* result) {
  if (name == nullptr || name_size == 0 || result == nullptr) return ERROR_INVALID_PARAMETER;
  char removed_name[NAME_MAX + 1];
  int error_number = 0;
  if (!host_next_outcome(wait == DDO_WAIT, removed_name, sizeof removed_name, &error_number))
    return ERROR_NO_MORE_FILES;
  host_copy_cut(name, name_size, removed_name);
  *result = error_number == 0 ? NO_ERROR : host_error_from_errno(error_number, removed_name);
  return NO_ERROR;
}
