// OS/2 path names turned into host paths, and the plain names of a held directory's entries.
#ifndef OS2HOST_POSIX_HOSTPATH_H
#define OS2HOST_POSIX_HOSTPATH_H

#include <limits.h>
#include <stddef.h>

#include "os2.h"

// The largest host path, terminator included, that the services build.
constexpr size_t host_path_max = PATH_MAX;

// Tells whether name is one plain name of a directory's entry: not empty, not "." or "..",
// and free of `\`, `/`, `*` and `?`.
bool host_plain_name(const char* name);

// Translates an OS/2 path: `\` and `/` both separate and reach the host as `/`.
// A drive prefix names no host location (ERROR_INVALID_DRIVE); an empty path names
// nothing (ERROR_PATH_NOT_FOUND); a path that does not fit host_size is refused
// (ERROR_FILENAME_EXCED_RANGE), never cut.
APIRET host_path_from_os2(const char* os2_path, char* host_path, size_t host_size);

#endif
