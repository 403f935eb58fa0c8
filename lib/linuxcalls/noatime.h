// Whether a file system records the last access of its files: the POSIX host's
// DosQueryDirectoryInfo tells a held directory's volume, and the schedule's runner refuses
// a line whose directory lies on one that does not (unless the line says it is meant).
// Only noatime stops the last access: relatime and lazytime move it later or less often,
// and strictatime at every read.
//
// Linux: statvfs(3)'s f_flag ST_NOATIME, a flag of glibc's and the kernel's that POSIX
// does not name. Another POSIX host reads its mount flags from statfs(2) (f_flags
// MNT_NOATIME on the BSDs and macOS) or, where it has no such flag, answers false.
#ifndef LINUXCALLS_NOATIME_H
#define LINUXCALLS_NOATIME_H

// Sets *noatime for the file system of the file open at fd; returns 0, or the errno
// value of the failed fstatvfs.
int read_noatime(int fd, bool* noatime);

// The same for the file system that path leads to (a link followed); returns 0, or the
// errno value of the failed statvfs.
int read_noatime_at(const char* path, bool* noatime);

#endif
