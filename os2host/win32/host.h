// What the services share on Windows: OS/2 path names turned into Windows paths, Windows
// errors turned into OS/2 return codes, the table behind HFILE and HDIRECTORY, and the
// stamp and attribute record of one opened entry.
#ifndef OS2HOST_WIN32_HOST_H
#define OS2HOST_WIN32_HOST_H

#include <stddef.h>

#include "win32.h"

#include "requests.h"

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

// The OS/2 code for a Win32 error (the two share their numbers) and for an NTSTATUS.
APIRET host_error(DWORD win32_error);
APIRET host_last_error();
APIRET host_status_error(NTSTATUS status);

// HFILE 0, 1 and 2 are the standard handles; the others index a small table of handles that
// the services opened. host_add_handle gives the number for a new one (false when the table
// is full); host_handle gives INVALID_HANDLE_VALUE for a number that names none.
bool host_add_handle(HANDLE handle, uint32_t* number);
HANDLE host_handle(uint32_t number);
// The handle of a directory that DosOpenDirectory holds; INVALID_HANDLE_VALUE for a number
// of the table's that names none, and for the standard handles.
HANDLE host_held_directory(uint32_t number);
// Takes the handle out of the table (or clears the standard handle) and gives it back.
HANDLE host_remove_handle(uint32_t number);

// Opens the entry itself, a reparse point (a symbolic link) never followed, with every other
// opener's reads, writes and deletions allowed: at a path, or by one plain name in a
// directory held open (resolved in that directory, whatever its path names meanwhile).
// access: what the caller will do with it, beside reading its attributes.
APIRET host_open_path(const char* os2_path, DWORD access, HANDLE* entry);
APIRET host_open_entry(HANDLE directory, const char* name, DWORD access, HANDLE* entry);

// The FIL_STANDARD record of an opened entry: its own stamps (a reparse point is never
// followed), sizes and attributes. Stamps are packed as local time of the C runtime's zone.
APIRET host_fill_standard(HANDLE entry, FILESTATUS3* record);

// What kind of entry an opened handle is, from its attributes and reparse tag.
enum class EntryKind { file, symbolic_link, directory, other };
APIRET host_entry_kind(HANDLE entry, EntryKind* kind, DWORD* attributes);

// Removes the entry that the handle (opened with DELETE access and the reparse point itself)
// names, when it is one file or one symbolic link that is not read-only.
APIRET host_delete_opened(HANDLE entry);

// The process stops here for good when a console event has begun to end it from another
// thread (see ending.cpp): from then on nothing more is read, printed, run or deleted but
// by that thread. Every service that acts calls it first.
void host_stop_if_ending();

// Takes over the console's Ctrl-C, Ctrl-Break and close events, once.
void host_guard_ending();
// DosExecPgm starts its child between these two, under the lock that the ending takes to
// end the child: a console event either comes before the start (and the process ends
// without starting it) or ends the child that was started. child is nullptr when none was.
void host_begin_start();
void host_end_start(HANDLE child);
// After the wait: there is no child to end any more.
void host_forget_child();

#endif
