// The status of one entry of a directory, the entry itself (a symbolic link is not
// followed), as DosQueryPathInfo and DosQueryEntryInfo report it (pathinfo.cpp) and the
// reads ahead keep it (readahead.cpp).
//
// Linux: statx(2) (entry_status_statx.cpp), the one call there that gives a file's birth
// time where its file system keeps one. Another POSIX host puts an entry_status file of its
// own in that file's place: fstatat(2) with AT_SYMLINK_NOFOLLOW, the birth time from
// st_birthtim where its struct stat has one (the BSDs, macOS), else creation_kept false.
#ifndef OS2HOST_POSIX_ENTRY_STATUS_H
#define OS2HOST_POSIX_ENTRY_STATUS_H

#include <stdint.h>
#include <sys/types.h>

// Times in whole seconds since 1970-01-01 00:00:00 UTC.
struct EntryStatus {
  mode_t mode;                  // type and permission bits
  uint64_t size_bytes;
  uint64_t allocated_bytes;     // the blocks that hold it
  int64_t write_seconds;
  int64_t access_seconds;
  int64_t creation_seconds;     // only when creation_kept
  bool creation_kept;           // the file system keeps a birth time, and gave it
};

// Reads the entry at path in directory (AT_FDCWD for a plain path), no link followed.
// Returns 0 with *status filled, or the errno value of the failed read.
int read_entry_status(int directory, const char* path, EntryStatus* status);

#endif
