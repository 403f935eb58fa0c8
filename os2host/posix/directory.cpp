// The held directory: DosOpenDirectory and the services of its entries. An HDIRECTORY is
// the host's descriptor of the directory, opened once; every name given with it is
// resolved by the *at calls in that directory, no link followed.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <unistd.h>

#include "deleter.h"
#include "entries.h"
#include "hostpath.h"
#include "os2.h"
#include "pathwalk.h"

namespace {

// The entry whose record was given last. A cleaner asks for an entry's record and then
// deletes it: the deletion's refusals are judged from that record, without looking at the
// entry once more. What stands at the name meanwhile is changed only by someone who may
// change the directory anyway, and unlinkat without AT_REMOVEDIR never takes a directory.
struct LastEntry {
  bool known;
  HDIRECTORY directory;
  char name[NAME_MAX + 1];
  mode_t mode;
};

LastEntry last_entry;

void remember_entry(HDIRECTORY directory, const char* name, mode_t mode) {
  const size_t length = strlen(name);
  last_entry.known = length < sizeof last_entry.name;
  if (!last_entry.known) return;
  memcpy(last_entry.name, name, length + 1);
  last_entry.directory = directory;
  last_entry.mode = mode;
}

const mode_t* remembered_mode(HDIRECTORY directory, const char* name) {
  if (!last_entry.known || last_entry.directory != directory || strcmp(last_entry.name, name) != 0)
    return nullptr;
  return &last_entry.mode;
}

}  // namespace

// Only a directory is held, reached by a walk that follows no link of another user into
// what is not theirs (pathwalk.h); a path that cannot be walked so is refused.
APIRET DosOpenDirectory(const char* path, HDIRECTORY* directory) {
  if (path == nullptr || directory == nullptr) return ERROR_INVALID_PARAMETER;
  if (host_path_has_wildcard(path)) return ERROR_INVALID_NAME;
  char host_path[host_path_max];
  const APIRET translated = host_path_from_os2(path, host_path, sizeof host_path);
  if (translated != NO_ERROR) return translated;
  int fd = -1;
  const int walked = walk_open_directory(host_path, &fd);
  if (walked == walk_unsafe_step) return ERROR_ACCESS_DENIED;
  if (walked != 0) return host_error_from_errno(walked, host_path);
  *directory = static_cast<HDIRECTORY>(fd);
  return NO_ERROR;
}

APIRET DosCloseDirectory(HDIRECTORY directory) {
  host_finish_deletions();   // they are made in the directory held
  if (last_entry.directory == directory) last_entry.known = false;
  return close(static_cast<int>(directory)) == 0 || errno == EINTR ? NO_ERROR : ERROR_INVALID_HANDLE;
}

APIRET DosQueryEntryInfo(HDIRECTORY directory, const char* name, ULONG level, void* buffer,
                         ULONG buffer_size) {
  if (name == nullptr || !host_plain_name(name)) return ERROR_INVALID_NAME;
  last_entry.known = false;
  host_await_deletion(name);   // a name listed twice is read after its deletion, as in turn
  mode_t mode = 0;
  const APIRET result =
      host_query_entry(static_cast<int>(directory), name, level, buffer, buffer_size, &mode);
  if (result == NO_ERROR) remember_entry(directory, name, mode);
  return result;
}

// An entry whose record was just read is judged from it at once, and removed behind the
// caller (deleter.h): the result of a deletion is the refusal or NO_ERROR. Any other is
// judged from what stands at the name once the removals handed over are made.
APIRET DosDeleteEntry(HDIRECTORY directory, const char* name) {
  if (name == nullptr || !host_plain_name(name)) return ERROR_INVALID_NAME;
  const int fd = static_cast<int>(directory);
  const mode_t* known_mode = remembered_mode(directory, name);
  last_entry.known = false;
  if (known_mode == nullptr) {
    host_finish_deletions();
    return host_delete_entry(fd, name, nullptr);
  }
  const APIRET refusal = host_deletion_refusal(*known_mode);
  if (refusal != NO_ERROR) return refusal;
  return host_queue_deletion(fd, name) ? NO_ERROR : host_delete_entry(fd, name, known_mode);
}
