// The Win32 API and the OS/2 services in one translation unit. windows.h declares ULONG, LONG
// and HFILE as other types than OS/2 does, and the error names as macros: it is read here with
// those three names set aside, before os2.h, so that every name of os2.h means what OS/2 means
// by it. Every Windows header that the services use is read here, once, for the same reason.
#ifndef OS2HOST_WIN32_WIN32_H
#define OS2HOST_WIN32_WIN32_H

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#define ULONG win32_ULONG
#define LONG win32_LONG
#define HFILE win32_HFILE
#include <windows.h>
#include <winternl.h>
#include <aclapi.h>
#undef ULONG
#undef LONG
#undef HFILE

// winerror.h's names for the codes that os2.h declares; the values are the same.
#undef NO_ERROR
#undef ERROR_FILE_NOT_FOUND
#undef ERROR_PATH_NOT_FOUND
#undef ERROR_TOO_MANY_OPEN_FILES
#undef ERROR_ACCESS_DENIED
#undef ERROR_INVALID_HANDLE
#undef ERROR_NOT_ENOUGH_MEMORY
#undef ERROR_BAD_FORMAT
#undef ERROR_NO_MORE_FILES
#undef ERROR_INVALID_DRIVE
#undef ERROR_WRITE_FAULT
#undef ERROR_READ_FAULT
#undef ERROR_NOT_SUPPORTED
#undef ERROR_INVALID_PARAMETER
#undef ERROR_INTERRUPT
#undef ERROR_BUFFER_OVERFLOW
#undef ERROR_INVALID_LEVEL
#undef ERROR_INVALID_NAME
#undef ERROR_WAIT_NO_CHILDREN
#undef ERROR_BUSY
#undef ERROR_FILENAME_EXCED_RANGE
#undef ERROR_KBD_NO_DEVICE
#undef ERROR_ENVVAR_NOT_FOUND
#undef ERROR_TIMEOUT

#include "os2.h"

#endif
