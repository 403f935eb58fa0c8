// The folder of the running program, as the kernel knows it: the POSIX host finds our cmd
// from it, the schedule's runner the cleaner.
//
// Linux: the link /proc/self/exe, which names the program's file whatever path started it
// (no argv[0], no PATH). Another POSIX host reads its own record of the same: sysctl's
// KERN_PROC_PATHNAME on the BSDs, _NSGetExecutablePath on macOS, getexecname on Solaris.
#ifndef LINUXCALLS_OWN_PROGRAM_H
#define LINUXCALLS_OWN_PROGRAM_H

#include <limits.h>
#include <stddef.h>

// The kernel gives no longer path: PATH_MAX with its NUL.
constexpr size_t own_program_path_size = PATH_MAX;

// Writes the folder that holds the running program into folder (folder_size bytes, NUL
// included), without a trailing slash. Returns 0, or an errno value: readlink's own, or
// ENAMETOOLONG when the program's path does not fit in folder_size (a path is never cut
// short), ENOENT when it names no folder.
int read_own_program_folder(char* folder, size_t folder_size);

#endif
