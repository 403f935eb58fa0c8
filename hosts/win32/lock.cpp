// DosLockCurrentDirectory and DosUnlockCurrentDirectory: a handle of the current directory
// whose share mode excludes a second one like it. It asks to add files (FILE_ADD_FILE,
// which a run needs there for its listing file anyway) and shares reading and deleting but
// not that: a second such open fails with a sharing violation until the first handle is
// closed, by the process or by its end. Every other open of the directory (a program's
// current directory, the directory held for a run, a listing of it) asks to read or
// traverse it, and is not in its way. No lock file, so none that another user could put
// in its way.
#include "win32.h"

#include "errorcode.h"
#include "signals.h"

namespace {

constexpr DWORD poll_step_ms = 10;   // how often a wait tries again

HANDLE lock_handle = INVALID_HANDLE_VALUE;

HANDLE open_for_the_lock() {
  return CreateFileW(L".", FILE_ADD_FILE | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

APIRET DosLockCurrentDirectory(ULONG timeout) {
  host_fail_critical_errors();
  if (lock_handle != INVALID_HANDLE_VALUE) return NO_ERROR;
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    host_stop_if_ending();
    const HANDLE opened = open_for_the_lock();
    if (opened != INVALID_HANDLE_VALUE) {
      lock_handle = opened;
      return NO_ERROR;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_SHARING_VIOLATION) return host_error(error);
    if (timeout != SEM_INDEFINITE_WAIT && GetTickCount64() - start >= timeout) return ERROR_TIMEOUT;
    Sleep(poll_step_ms);
  }
}

APIRET DosUnlockCurrentDirectory() {
  if (lock_handle == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  const HANDLE handle = lock_handle;
  lock_handle = INVALID_HANDLE_VALUE;
  return CloseHandle(handle) ? NO_ERROR : ERROR_INVALID_HANDLE;
}
