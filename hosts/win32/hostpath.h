// OS/2 path names turned into Windows paths, and the plain names of a held directory's
// entries.
#ifndef OS2HOST_WIN32_HOSTPATH_H
#define OS2HOST_WIN32_HOSTPATH_H

#include <stddef.h>

#include "win32.h"

// The largest wide path, terminator included, that the services build. The tools' own paths
// are far shorter (100 characters of prefix, a name, a 260-character interpreter).
constexpr size_t host_path_max = 1024;

// True for one plain name of a directory's entry: not empty, not "." or "..", and free of
// `\`, `/`, `*` and `?`, and of what no Windows name holds and the file system would read as
// something else: `:` (a stream of a file), `<`, `>` and `"` (wildcards of their own),
// `|` and control characters.
bool host_plain_name(const char* name);

// Translates an OS/2 path into a wide Windows path, the characters read in the ANSI code
// page as the Win32 "A" functions read them; `/` becomes `\`. An empty path names nothing
// (ERROR_PATH_NOT_FOUND); one that does not fit is refused (ERROR_FILENAME_EXCED_RANGE),
// never cut; one that the code page cannot read is ERROR_INVALID_NAME.
APIRET host_wide_path(const char* os2_path, wchar_t* wide, size_t wide_size);

#endif
