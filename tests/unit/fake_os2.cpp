// OS/2 services for the unit tests of the frame's OS/2 variant: the record that
// DosQueryEntryInfo gives and the clock are the test's; the rest is never called.
#include "fake_os2.h"

#include <cstdlib>

// Nothing here resets this object, so what one test sets in it stays for the next test in the same
// process.
FakeOs2 fake_os2;

APIRET DosQueryEntryInfo(HDIRECTORY, const char*, ULONG level, void* buffer, ULONG size) {
  // The test's chosen failure comes before the level and size checks, and the caller's buffer
  // stays untouched.
  if (fake_os2.query_result != NO_ERROR) return fake_os2.query_result;
  // The copy below writes a whole FILESTATUS3, so a smaller buffer is refused; a larger one gets
  // only its first bytes written.
  if (level != FIL_STANDARD || size < sizeof(FILESTATUS3)) return ERROR_INVALID_PARAMETER;
  *static_cast<FILESTATUS3*>(buffer) = fake_os2.record;
  return NO_ERROR;
}

APIRET DosGetDateTime(DATETIME* date_time) {
  *date_time = fake_os2.now;
  return NO_ERROR;
}

// A call that reaches an aborting stub ends the whole test program at once, so it cannot pass for
// an answer.
APIRET DosExecPgm(char*, LONG, ULONG, const char*, const char*, RESULTCODES*, const char*) { std::abort(); }
APIRET DosDelete(const char*) { std::abort(); }
APIRET DosOpen(const char*, HFILE*, ULONG*, ULONG, ULONG, ULONG, ULONG, void*) { std::abort(); }
APIRET DosRead(HFILE, void*, ULONG, ULONG*) { std::abort(); }
APIRET DosWrite(HFILE, const void*, ULONG, ULONG*) { std::abort(); }
APIRET DosClose(HFILE) { std::abort(); }
APIRET DosQueryHType(HFILE, ULONG*, ULONG*) { std::abort(); }
APIRET DosQueryCp(ULONG, ULONG*, ULONG*) { std::abort(); }
void DosExit(ULONG, ULONG result) { std::exit(static_cast<int>(result)); }
APIRET KbdCharIn(KBDKEYINFO*, USHORT, HKBD) { std::abort(); }
APIRET DosQuerySysInfo(ULONG, ULONG, void*, ULONG) { std::abort(); }
APIRET DosQueryPathInfo(const char*, ULONG, void*, ULONG) { std::abort(); }
// The handle is a fixed number: the entry query and the close ignore it, and nothing counts opens
// against closes.
APIRET DosOpenDirectory(const char*, HDIRECTORY* directory) {
  *directory = 3;
  return NO_ERROR;
}
APIRET DosCloseDirectory(HDIRECTORY) { return NO_ERROR; }
APIRET DosQueryDirectoryInfo(HDIRECTORY, ULONG, void*, ULONG) { std::abort(); }
APIRET DosDeleteEntry(HDIRECTORY, const char*) { std::abort(); }
APIRET DosQueryDeletion(HDIRECTORY, ULONG, char*, ULONG, APIRET*) { std::abort(); }
// Returns an error instead of aborting, so code under test may call this and meets the refusal.
APIRET DosTellEntryAhead(HDIRECTORY, const char*) { return ERROR_NOT_SUPPORTED; }
APIRET DosExitList(ULONG, PFNEXITLIST) { std::abort(); }
// The count behind the pointer is not written, here or on exit; a caller that reads it finds its
// own value.
APIRET DosEnterMustComplete(ULONG*) { return NO_ERROR; }
APIRET DosExitMustComplete(ULONG*) { return NO_ERROR; }
APIRET DosLockCurrentDirectory(ULONG) { std::abort(); }
APIRET DosUnlockCurrentDirectory() { std::abort(); }
APIRET DosScanEnv(const char*, const char**) { std::abort(); }
APIRET DosQueryCommandInterpreter(char*, ULONG) { std::abort(); }
APIRET DosQueryErrorText(APIRET, char*, ULONG) { std::abort(); }
