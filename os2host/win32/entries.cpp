// One entry of a directory: opened as itself, its FIL_STANDARD record, its deletion.
// DosQueryPathInfo, DosQueryEntryInfo, DosDelete and DosDeleteEntry.
#include <string.h>
#include <time.h>

#include "host.h"
#include "record.h"

namespace {

constexpr uint64_t ticks_per_second = 10000000;          // FILETIME counts 100 ns
constexpr int64_t seconds_1601_to_1970 = 11644473600;

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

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

APIRET check_request(ULONG level, const void* buffer, ULONG buffer_size) {
  if (level != FIL_STANDARD) return ERROR_INVALID_LEVEL;
  if (buffer == nullptr) return ERROR_INVALID_PARAMETER;
  if (buffer_size < sizeof(FILESTATUS3)) return ERROR_BUFFER_OVERFLOW;
  return NO_ERROR;
}

APIRET query_opened(HANDLE entry, void* buffer) {
  FILESTATUS3 record;
  const APIRET filled = host_fill_standard(entry, &record);
  CloseHandle(entry);
  if (filled == NO_ERROR) memcpy(buffer, &record, sizeof record);
  return filled;
}

APIRET delete_opened_and_close(HANDLE entry) {
  const APIRET deleted = host_delete_opened(entry);
  CloseHandle(entry);
  return deleted;
}

}  // namespace

APIRET host_open_path(const char* os2_path, DWORD access, HANDLE* entry) {
  wchar_t wide[host_path_max];
  const APIRET translated = host_wide_path(os2_path, wide, host_path_max);
  if (translated != NO_ERROR) return translated;
  const HANDLE opened = CreateFileW(wide, access | FILE_READ_ATTRIBUTES, share_all, nullptr,
                                    OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                    nullptr);
  if (opened == INVALID_HANDLE_VALUE) return host_last_error();
  *entry = opened;
  return NO_ERROR;
}

// NtCreateFile with the held handle as the root: the name is looked up in that directory
// and nowhere else, with none of the Win32 path rules (no device names, no trailing dots
// or blanks dropped).
APIRET host_open_entry(HANDLE directory, const char* name, DWORD access, HANDLE* entry) {
  if (name == nullptr || !host_plain_name(name)) return ERROR_INVALID_NAME;
  wchar_t wide[host_path_max];
  const APIRET translated = host_wide_path(name, wide, host_path_max);
  if (translated != NO_ERROR) return translated;
  UNICODE_STRING object_name;
  object_name.Buffer = wide;
  object_name.Length = static_cast<USHORT>(wcslen(wide) * sizeof(wchar_t));
  object_name.MaximumLength = static_cast<USHORT>(object_name.Length + sizeof(wchar_t));
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &object_name, OBJ_CASE_INSENSITIVE, directory, nullptr);
  IO_STATUS_BLOCK io;
  HANDLE opened = nullptr;
  const NTSTATUS status =
      NtCreateFile(&opened, access | FILE_READ_ATTRIBUTES | SYNCHRONIZE, &attributes, &io,
                   nullptr, 0, share_all, FILE_OPEN,
                   FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  if (!NT_SUCCESS(status)) return host_status_error(status);
  *entry = opened;
  return NO_ERROR;
}

// A symbolic link is a reparse point with the symbolic-link tag (to a file or a directory);
// any other reparse point (a junction, a mount point, a placeholder of some service) is
// another kind of entry. A device answers no query of its attributes and fails here.
// GetFileType is not asked: under Wine it reads the first bytes of a file, which sets the
// file's last access to now, the very stamp that the cleaner judges.
APIRET host_entry_kind(HANDLE entry, EntryKind* kind, DWORD* attributes) {
  *attributes = 0;
  FILE_ATTRIBUTE_TAG_INFO tag_info;
  if (!GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &tag_info, sizeof tag_info))
    return host_last_error();
  *attributes = tag_info.FileAttributes;
  if ((tag_info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
    *kind = tag_info.ReparseTag == IO_REPARSE_TAG_SYMLINK ? EntryKind::symbolic_link
                                                          : EntryKind::other;
  else if ((tag_info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    *kind = EntryKind::directory;
  else
    *kind = EntryKind::file;
  return NO_ERROR;
}

APIRET host_fill_standard(HANDLE entry, FILESTATUS3* record) {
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

// The checks and the deletion act on one handle, so that what is judged is what goes.
APIRET host_delete_opened(HANDLE entry) {
  EntryKind kind = EntryKind::other;
  DWORD attributes;
  const APIRET kind_known = host_entry_kind(entry, &kind, &attributes);
  if (kind_known != NO_ERROR) return kind_known;
  if (kind != EntryKind::file && kind != EntryKind::symbolic_link) return ERROR_ACCESS_DENIED;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return ERROR_ACCESS_DENIED;
  FILE_DISPOSITION_INFO disposition;
  disposition.DeleteFile = TRUE;
  if (!SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof disposition))
    return host_last_error();
  return NO_ERROR;
}

APIRET DosQueryPathInfo(const char* path, ULONG level, void* buffer, ULONG buffer_size) {
  host_stop_if_ending();
  const APIRET request = check_request(level, buffer, buffer_size);
  if (request != NO_ERROR) return request;
  if (path == nullptr) return ERROR_INVALID_PARAMETER;
  if (host_path_has_wildcard(path)) return ERROR_INVALID_NAME;
  HANDLE entry;
  const APIRET opened = host_open_path(path, 0, &entry);
  if (opened != NO_ERROR) return opened;
  return query_opened(entry, buffer);
}

APIRET DosQueryEntryInfo(HDIRECTORY directory, const char* name, ULONG level, void* buffer,
                         ULONG buffer_size) {
  host_stop_if_ending();
  const APIRET request = check_request(level, buffer, buffer_size);
  if (request != NO_ERROR) return request;
  const HANDLE held = host_held_directory(directory);
  if (held == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  HANDLE entry;
  const APIRET opened = host_open_entry(held, name, 0, &entry);
  if (opened != NO_ERROR) return opened;
  return query_opened(entry, buffer);
}

APIRET DosDelete(const char* path) {
  host_stop_if_ending();
  if (path == nullptr) return ERROR_INVALID_PARAMETER;
  if (host_path_has_wildcard(path)) return ERROR_INVALID_NAME;
  HANDLE entry;
  const APIRET opened = host_open_path(path, DELETE, &entry);
  if (opened != NO_ERROR) return opened;
  return delete_opened_and_close(entry);
}

APIRET DosDeleteEntry(HDIRECTORY directory, const char* name) {
  host_stop_if_ending();
  const HANDLE held = host_held_directory(directory);
  if (held == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  HANDLE entry;
  const APIRET opened = host_open_entry(held, name, DELETE, &entry);
  if (opened != NO_ERROR) return opened;
  return delete_opened_and_close(entry);
}
