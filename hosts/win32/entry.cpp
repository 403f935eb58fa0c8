// Opening one entry as itself (entry.h).
#include "entry.h"

#include "errorcode.h"
#include "hostpath.h"

namespace {

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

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
