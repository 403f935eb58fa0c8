// What the services share: OS/2 path names turned into host paths, and host errors
// turned into OS/2 return codes.
#ifndef OS2HOST_HOSTPATH_H
#define OS2HOST_HOSTPATH_H

#include <limits.h>
#include <stddef.h>

#include "os2.h"
#include "requests.h"

// The largest host path, terminator included, that the services build.
constexpr size_t host_path_max = PATH_MAX;

// True for one plain name of a directory's entry: not empty, not "." or "..", and free of
// `\`, `/`, `*` and `?`.
bool host_plain_name(const char* name);

// Translates an OS/2 path: `\` and `/` both separate and reach the host as `/`.
// A drive prefix names no host location (ERROR_INVALID_DRIVE); an empty path names
// nothing (ERROR_PATH_NOT_FOUND); a path that does not fit host_size is refused
// (ERROR_FILENAME_EXCED_RANGE), never cut.
APIRET host_path_from_os2(const char* os2_path, char* host_path, size_t host_size);

// The OS/2 code for errno after a call on host_path failed. A missing entry is
// ERROR_FILE_NOT_FOUND when its directory exists, else ERROR_PATH_NOT_FOUND.
APIRET host_error_from_errno(int error_number, const char* host_path);

// The errno value that stands for an OS/2 code; 0 for none.
int host_errno_of(APIRET code);

// Returns code, after noting that the host's own error behind it is error_number: many
// errors come out as one code (EIO, EMFILE and EACCES all as ERROR_ACCESS_DENIED), and
// DosQueryErrorText gives the words of the error noted last for that code.
APIRET host_failure(APIRET code, int error_number);

// The errno value for the words of code: the error noted last when it was noted for code,
// else the one that stands for code; 0 for none.
int host_errno_behind(APIRET code);

#endif
