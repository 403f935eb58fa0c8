// What the services of single entries share between a path and a held directory: the
// entry is named by host_path relative to directory (AT_FDCWD for a plain path).
#ifndef OS2HOST_ENTRIES_H
#define OS2HOST_ENTRIES_H

#include <sys/types.h>

#include "os2.h"

// DosQueryPathInfo's record of the entry itself (no link followed); mode, when not
// nullptr, gets the entry's host type and permission bits.
APIRET host_query_entry(int directory, const char* host_path, ULONG level, void* buffer,
                        ULONG buffer_size, mode_t* mode);

// DosDelete's refusals of an entry of this host type and permission bits: NO_ERROR when
// it may be removed.
APIRET host_deletion_refusal(mode_t mode);

// DosDelete's refusals and removal; known_mode, when not nullptr, is the entry's mode as
// just read, so that it is not looked at again.
APIRET host_delete_entry(int directory, const char* host_path, const mode_t* known_mode);

#endif
