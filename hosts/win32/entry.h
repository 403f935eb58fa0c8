// One entry of a directory, opened as itself: a reparse point (a symbolic link) is never
// followed, and every other opener's reads, writes and deletions are allowed.
#ifndef OS2HOST_WIN32_ENTRY_H
#define OS2HOST_WIN32_ENTRY_H

#include "win32.h"

// At a path, or by one plain name in a directory held open (resolved in that directory,
// whatever its path names meanwhile). access: what the caller will do with it, beside
// reading its attributes.
APIRET host_open_path(const char* os2_path, DWORD access, HANDLE* entry);
APIRET host_open_entry(HANDLE directory, const char* name, DWORD access, HANDLE* entry);

// What kind of entry an opened handle is, from its attributes and reparse tag.
enum class EntryKind { file, symbolic_link, directory, other };
APIRET host_entry_kind(HANDLE entry, EntryKind* kind, DWORD* attributes);

#endif
