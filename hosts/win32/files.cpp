// Reading an existing file, writing and closing a handle, and what a handle stands for:
// DosOpen, DosRead, DosWrite, DosClose, DosQueryHType.
#include "win32.h"

#include "errorcode.h"
#include "handles.h"
#include "hostpath.h"
#include "requests.h"
#include "signals.h"

namespace {

constexpr ULONG file_existed = 1;              // DosOpen's action for an opened file

// A security descriptor with an owner only: its header and one SID of the largest size.
constexpr size_t owner_descriptor_size = 256;
// A TOKEN_USER or TOKEN_OWNER and the SID it points to.
constexpr size_t token_sid_size = sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE;

struct TokenSids {
  alignas(8) unsigned char user[token_sid_size];
  alignas(8) unsigned char owner[token_sid_size];
};

bool query_token_sids(TokenSids* sids) {
  HANDLE token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  DWORD needed = 0;
  const bool queried =
      GetTokenInformation(token, TokenUser, sids->user, sizeof sids->user, &needed) &&
      GetTokenInformation(token, TokenOwner, sids->owner, sizeof sids->owner, &needed);
  CloseHandle(token);
  return queried;
}

// The file's owner is the process's user, or the owner that the process gives the files it
// creates (an administrator's elevated process makes the Administrators group the owner).
// A volume that keeps no owners (FAT) cannot tell, and the file passes.
bool owned_by_process(HANDLE file) {
  DWORD file_system_flags = 0;
  if (GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &file_system_flags,
                                    nullptr, 0) &&
      (file_system_flags & FILE_PERSISTENT_ACLS) == 0)
    return true;
  alignas(8) unsigned char descriptor[owner_descriptor_size];
  DWORD needed = 0;
  if (!GetKernelObjectSecurity(file, OWNER_SECURITY_INFORMATION, descriptor, sizeof descriptor,
                               &needed))
    return false;
  PSID owner = nullptr;
  BOOL defaulted = FALSE;
  if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) || owner == nullptr)
    return false;
  TokenSids sids;
  if (!query_token_sids(&sids)) return false;
  const PSID user = reinterpret_cast<TOKEN_USER*>(sids.user)->User.Sid;
  const PSID default_owner = reinterpret_cast<TOKEN_OWNER*>(sids.owner)->Owner;
  return EqualSid(owner, user) || EqualSid(owner, default_owner);
}

// Only a plain file on a disk, not a reparse point, with no second name, owned as above:
// any other file may be rewritten behind the reader's back by someone else.
bool own_single_file(HANDLE file) {
  if (GetFileType(file) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file, &information)) return false;
  const DWORD refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  if ((information.dwFileAttributes & refused) != 0) return false;
  return information.nNumberOfLinks == 1 && owned_by_process(file);
}

APIRET io_error(DWORD error, APIRET fault) {
  return error == ERROR_INVALID_HANDLE ? ERROR_INVALID_HANDLE : fault;
}

}  // namespace

// FILE_FLAG_OPEN_REPARSE_POINT: a symbolic link at the path is opened as itself, and refused.
// The size, the attribute and the extended attributes matter only when a file is created.
APIRET DosOpen(const char* path, HFILE* handle, ULONG* action, ULONG, ULONG, ULONG open_flags,
               ULONG open_mode, void*) {
  host_fail_critical_errors();
  host_stop_if_ending();
  const APIRET request = check_open_request(path, handle, open_flags, open_mode);
  if (request != NO_ERROR) return request;

  wchar_t wide[host_path_max];
  const APIRET translated = host_wide_path(path, wide, host_path_max);
  if (translated != NO_ERROR) return translated;
  const HANDLE file = CreateFileW(wide, GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN,
                                  nullptr);
  if (file == INVALID_HANDLE_VALUE) return host_last_error();
  uint32_t number;
  if (!own_single_file(file) || !host_add_handle(file, &number)) {
    CloseHandle(file);
    return ERROR_ACCESS_DENIED;
  }
  *handle = number;
  if (action != nullptr) *action = file_existed;
  return NO_ERROR;
}

// A pipe whose writer has gone reads as its end.
APIRET DosRead(HFILE handle, void* buffer, ULONG count, ULONG* actual) {
  host_fail_critical_errors();
  host_stop_if_ending();
  if (buffer == nullptr || actual == nullptr) return ERROR_INVALID_PARAMETER;
  *actual = 0;
  const HANDLE file = host_handle(handle);
  if (file == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  DWORD got = 0;
  if (!ReadFile(file, buffer, count, &got, nullptr)) {
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE) return NO_ERROR;
    return io_error(error, ERROR_READ_FAULT);
  }
  *actual = got;
  return NO_ERROR;
}

// A write to a pipe whose reader has gone fails like any failed write; Windows sends no
// signal for it.
APIRET DosWrite(HFILE handle, const void* buffer, ULONG count, ULONG* actual) {
  if ((buffer == nullptr && count != 0) || actual == nullptr) return ERROR_INVALID_PARAMETER;
  *actual = 0;
  host_fail_critical_errors();
  host_stop_if_ending();
  const HANDLE file = host_handle(handle);
  if (file == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  const char* bytes = static_cast<const char*>(buffer);
  ULONG written = 0;
  while (written < count) {
    DWORD put = 0;
    if (!WriteFile(file, bytes + written, count - written, &put, nullptr)) {
      *actual = written;
      return io_error(GetLastError(), ERROR_WRITE_FAULT);
    }
    if (put == 0) {   // no progress and no error: do not spin
      *actual = written;
      return host_failure_words(ERROR_WRITE_FAULT, "wrote nothing");
    }
    written += put;
  }
  *actual = written;
  return NO_ERROR;
}

// A console (or NUL) is a character device. Only the standard handles are asked: for a
// disk file Wine's GetFileType reads its first bytes, which would set its last access.
APIRET DosQueryHType(HFILE handle, ULONG* type, ULONG* attribute) {
  if (type == nullptr || attribute == nullptr) return ERROR_INVALID_PARAMETER;
  const HANDLE file = host_handle(handle);
  if (file == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  *attribute = 0;
  switch (GetFileType(file)) {
    case FILE_TYPE_CHAR: *type = HANDTYPE_DEVICE; break;
    case FILE_TYPE_PIPE: *type = HANDTYPE_PIPE; break;
    case FILE_TYPE_DISK: *type = HANDTYPE_FILE; break;
    default: return host_last_error();
  }
  DWORD console_mode = 0;   // only a console has one; NUL and the serial ports do not
  if (*type == HANDTYPE_DEVICE && GetConsoleMode(file, &console_mode))
    *attribute = DEVATTR_CONSOLE_IN | DEVATTR_CONSOLE_OUT;
  return NO_ERROR;
}

APIRET DosClose(HFILE handle) {
  const HANDLE file = host_remove_handle(handle);
  if (file == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  return CloseHandle(file) ? NO_ERROR : ERROR_INVALID_HANDLE;
}
