// DosQueryPathInfo and DosQueryEntryInfo, FIL_STANDARD only: the three stamps, sizes and
// attributes of the entry itself, a symbolic link included (it is never followed); and
// DosTellEntryAhead, whose names are read ahead of their turn (readahead.h).
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include "delete.h"
#include "deleter.h"
#include "entry_status.h"
#include "errorcode.h"
#include "hostpath.h"
#include "os2.h"
#include "readahead.h"
#include "record.h"
#include "requests.h"
#include "zone_memo.h"

namespace {

constexpr int recent_slots = 4;   // instants packed last, remembered

// Stamps repeat from entry to entry: the files of one copy or one unpacking share theirs.
ZoneMemo<PackedStamp, recent_slots> recent;

// The instant as the host zone's wall clock; *failed is set when the C library could not
// tell it (and what is packed then is no stamp to go by).
PackedStamp pack_local(int64_t seconds_since_epoch, bool* failed) {
  PackedStamp packed;
  if (zone_memo_recall(&recent, seconds_since_epoch, &packed)) return packed;
  const time_t instant = static_cast<time_t>(seconds_since_epoch);
  tm local;
  const bool known = localtime_r(&instant, &local) != nullptr;
  packed = pack_local_time(known ? &local : nullptr, seconds_since_epoch < 0);
  if (known) zone_memo_keep(&recent, seconds_since_epoch, packed);
  else *failed = true;
  return packed;
}

ULONG attributes_of(mode_t mode) {
  ULONG attributes = 0;
  if (S_ISDIR(mode)) attributes |= FILE_DIRECTORY;
  else if (!S_ISREG(mode) && !S_ISLNK(mode)) attributes |= FILE_SYSTEM;
  if ((mode & S_IWUSR) == 0) attributes |= FILE_READONLY;
  return attributes;
}

// An untouched file's stamps are one moment: it is packed once. False when a stamp could
// not be packed.
bool fill_standard(const EntryStatus& status, FILESTATUS3* record) {
  bool failed = false;
  const int64_t write_seconds = status.write_seconds;
  const PackedStamp write = pack_local(write_seconds, &failed);
  const auto pack_beside_write = [&write, write_seconds, &failed](int64_t seconds) {
    return seconds == write_seconds ? write : pack_local(seconds, &failed);
  };
  const PackedStamp creation =
      status.creation_kept ? pack_beside_write(status.creation_seconds) : packed_not_kept;
  const PackedStamp access = pack_beside_write(status.access_seconds);
  set_stamp_words(record, creation, access, write);
  record->cbFile = saturate_to_ulong(status.size_bytes);
  record->cbFileAlloc = saturate_to_ulong(status.allocated_bytes);
  record->attrFile = attributes_of(status.mode);
  return !failed;
}

// The record of what a read of the entry gave; mode, when not nullptr, gets its type and
// permission bits.
APIRET give_record(const EntryStatus& status, void* buffer, mode_t* mode) {
  FILESTATUS3 record;
  if (!fill_standard(status, &record)) return host_failure(ERROR_INVALID_PARAMETER, EOVERFLOW);
  memcpy(buffer, &record, sizeof record);
  if (mode != nullptr) *mode = status.mode;
  return NO_ERROR;
}

// The record of the entry at host_path in directory (AT_FDCWD for a plain path).
APIRET query_entry(int directory, const char* host_path, void* buffer, mode_t* mode) {
  EntryStatus status;
  const int failed = read_entry_status(directory, host_path, &status);
  if (failed != 0) return host_error_from_errno(failed, host_path);
  return give_record(status, buffer, mode);
}

}  // namespace

APIRET DosQueryPathInfo(const char* path, ULONG level, void* buffer, ULONG buffer_size) {
  host_finish_deletions();   // a service that takes a path (deleter.h)
  APIRET request = check_info_request(level, buffer, buffer_size);
  if (request == NO_ERROR) request = check_entry_path(path);
  if (request != NO_ERROR) return request;
  char host_path[host_path_max];
  const APIRET translated = host_path_from_os2(path, host_path, sizeof host_path);
  if (translated != NO_ERROR) return translated;
  return query_entry(AT_FDCWD, host_path, buffer, nullptr);
}

// A name listed twice is read after its deletion, as in turn; the record read is
// remembered for the deletion that may follow (delete.h).
APIRET DosQueryEntryInfo(HDIRECTORY directory, const char* name, ULONG level, void* buffer,
                         ULONG buffer_size) {
  const APIRET request = check_info_request(level, buffer, buffer_size);
  if (request != NO_ERROR) return request;
  if (name == nullptr || !host_plain_name(name)) return ERROR_INVALID_NAME;
  host_forget_entry();
  host_await_deletion(name);   // a removal of this name still queued is made first
  // A record read ahead is not remembered: a deletion is judged from what stands there then.
  EntryStatus status;
  int error_number = 0;
  if (host_collect_read_ahead(static_cast<int>(directory), name, &status, &error_number))
    return error_number == 0 ? give_record(status, buffer, nullptr)
                             : host_error_from_errno(error_number, name);
  mode_t mode = 0;
  const APIRET result = query_entry(static_cast<int>(directory), name, buffer, &mode);
  if (result == NO_ERROR) host_remember_entry(directory, name, mode);
  return result;
}

APIRET DosTellEntryAhead(HDIRECTORY directory, const char* name) {
  if (name == nullptr || !host_plain_name(name)) return ERROR_INVALID_NAME;
  switch (host_tell_read_ahead(static_cast<int>(directory), name)) {
    case AheadTold::accepted: return NO_ERROR;
    case AheadTold::full:  return ERROR_BUSY;
    case AheadTold::never: break;
  }
  return ERROR_NOT_SUPPORTED;
}
