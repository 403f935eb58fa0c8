// Windows errors turned into OS/2 return codes, with the Win32 error behind each code kept
// for DosQueryErrorText.
#ifndef OS2HOST_WIN32_ERRORCODE_H
#define OS2HOST_WIN32_ERRORCODE_H

#include "win32.h"

// The OS/2 code for a Win32 error (the two share their numbers) and for an NTSTATUS.
APIRET host_error(DWORD win32_error);
APIRET host_last_error();
// The Win32 error for the words of code: the one that host_error turned into code last,
// else code itself (the layer's codes are Win32 codes of the same meaning).
DWORD host_error_behind(APIRET code);
APIRET host_status_error(NTSTATUS status);
// Returns code, after noting what happened in words of this layer's own, for a failure that
// no Win32 error names (a write that moved nothing, a conversion the runtime refused).
APIRET host_failure_words(APIRET code, const char* words);
// The words noted with the last failure when it was noted for code; nullptr for none.
const char* host_words_behind(APIRET code);

#endif
