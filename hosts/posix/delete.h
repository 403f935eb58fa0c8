// What the deletion services keep from a stamp read: the entry of a held directory whose
// record was given last. A cleaner asks for an entry's record and then deletes it, and the
// deletion's refusals are judged from that record, without looking at the entry once more.
// What stands at the name meanwhile is changed only by someone who may change the directory
// anyway, and unlinkat without AT_REMOVEDIR never takes a directory.
#ifndef OS2HOST_POSIX_DELETE_H
#define OS2HOST_POSIX_DELETE_H

#include <sys/types.h>

#include "os2.h"

// Remembers that the record of name in directory has just been given, with its type and
// permission bits (mode), for the deletion that may follow.
void host_remember_entry(HDIRECTORY directory, const char* name, mode_t mode);

// Forgets the record remembered: after a read that failed, or in a directory let go.
void host_forget_entry();

#endif
