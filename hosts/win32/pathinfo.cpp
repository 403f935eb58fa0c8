// DosQueryPathInfo and DosQueryEntryInfo, FIL_STANDARD only: the three stamps, sizes and
// attributes of the entry itself, a reparse point's own; DosTellEntryAhead, which reads
// nothing ahead here.
#include <string.h>
#include <time.h>

#include "win32.h"

#include "entry.h"
#include "errorcode.h"
#include "handles.h"
#include "record.h"
#include "requests.h"
#include "signals.h"

namespace {

constexpr uint64_t ticks_per_second = 10000000;          // FILETIME counts 100 ns
constexpr int64_t seconds_1601_to_1970 = 11644473600;

// The instant as the wall clock of the C runtime's zone (TZ, else the system's), which is
// the zone that the frame converts back by (localtime_r is the runtime's localtime_s).
// The runtime refuses instants before 1970 and after the year 3000: they lie outside the
// range a stamp can show anyway.
PackedStamp pack_local(int64_t seconds_since_epoch) {
  const time_t instant = static_cast<time_t>(seconds_since_epoch);
  tm local;
  const bool known = localtime_s(&local, &instant) == 0;
  return pack_local_time(known ? &local : nullptr, seconds_since_epoch < 0);
}

// A FILETIME of zero is a stamp the file system does not keep.
PackedStamp pack_file_time(const FILETIME& stamp) {
  const uint64_t ticks = (static_cast<uint64_t>(stamp.dwHighDateTime) << 32) | stamp.dwLowDateTime;
  if (ticks == 0) return packed_not_kept;
  return pack_local(static_cast<int64_t>(ticks / ticks_per_second) - seconds_1601_to_1970);
}

ULONG attributes_of(EntryKind kind, DWORD attributes) {
  ULONG os2_attributes = 0;
  if (kind == EntryKind::directory) os2_attributes |= FILE_DIRECTORY;
  else if (kind == EntryKind::other) os2_attributes |= FILE_SYSTEM;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) os2_attributes |= FILE_READONLY;
  return os2_attributes;
}

// The FIL_STANDARD record of an opened entry. Stamps are packed as local time of the C
// runtime's zone.
APIRET fill_standard(HANDLE entry, FILESTATUS3* record) {
  EntryKind kind = EntryKind::other;
  DWORD attributes;
  const APIRET kind_known = host_entry_kind(entry, &kind, &attributes);
  if (kind_known != NO_ERROR) return kind_known;
  memset(record, 0, sizeof *record);
  record->attrFile = attributes_of(kind, attributes);
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(entry, &information)) return host_last_error();
  const PackedStamp creation = pack_file_time(information.ftCreationTime);
  const PackedStamp access = pack_file_time(information.ftLastAccessTime);
  const PackedStamp write = pack_file_time(information.ftLastWriteTime);
  set_stamp_words(record, creation, access, write);
  const uint64_t size =
      (static_cast<uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  record->cbFile = saturate_to_ulong(size);
  FILE_STANDARD_INFO standard;
  const bool allocation_known =
      GetFileInformationByHandleEx(entry, FileStandardInfo, &standard, sizeof standard) != 0;
  record->cbFileAlloc = saturate_to_ulong(
      allocation_known ? static_cast<uint64_t>(standard.AllocationSize.QuadPart) : size);
  return NO_ERROR;
}

APIRET query_opened(HANDLE entry, void* buffer) {
  FILESTATUS3 record;
  const APIRET filled = fill_standard(entry, &record);
  CloseHandle(entry);
  if (filled == NO_ERROR) memcpy(buffer, &record, sizeof record);
  return filled;
}

}  // namespace

APIRET DosQueryPathInfo(const char* path, ULONG level, void* buffer, ULONG buffer_size) {
  host_fail_critical_errors();
  host_stop_if_ending();
  APIRET request = check_info_request(level, buffer, buffer_size);
  if (request == NO_ERROR) request = check_entry_path(path);
  if (request != NO_ERROR) return request;
  HANDLE entry;
  const APIRET opened = host_open_path(path, 0, &entry);
  if (opened != NO_ERROR) return opened;
  return query_opened(entry, buffer);
}

APIRET DosQueryEntryInfo(HDIRECTORY directory, const char* name, ULONG level, void* buffer,
                         ULONG buffer_size) {
  host_fail_critical_errors();
  host_stop_if_ending();
  const APIRET request = check_info_request(level, buffer, buffer_size);
  if (request != NO_ERROR) return request;
  const HANDLE held = host_held_directory(directory);
  if (held == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  HANDLE entry;
  const APIRET opened = host_open_entry(held, name, 0, &entry);
  if (opened != NO_ERROR) return opened;
  return query_opened(entry, buffer);
}

// Each read is made in its turn here.
APIRET DosTellEntryAhead(HDIRECTORY, const char*) {
  return ERROR_NOT_SUPPORTED;
}
