// The raw operations that the frame needs from a platform. Each build links one
// implementation of all of them: frame/os2 (over the OS/2 services) or frame/dos (over
// INT 21h). A key read and the system's version, which the OS/2 variant alone provides, are
// in platform_key_version.h.
// Every routine returns 0 for success unless it says otherwise, and none prints.
//
// A tool calls the frame for the steps both tools share: the console and the exit
// (console.h), the listing file, the lock, the held directory, the interpreter and the
// signal guard (listing.h); only the frame calls those operations. A tool may call
// these itself, where the frame would only pass the call on:
//   - the operations on one listed entry, its own judgement: platform_read_stamps,
//     platform_delete_entry, platform_next_deletion, and platform_hold_ending and
//     platform_release_ending around what it tells of a deletion;
//   - what its run asks of the host beside the listing: platform_environment_value,
//     platform_current_calendar_seconds, platform_held_directory_records_access, and the
//     key and the version (platform_key_version.h);
//   - platform_failure_reason, right after one of these has failed.
#ifndef FRAME_PLATFORM_H
#define FRAME_PLATFORM_H

#include <stdint.h>

#include "stamps.h"

// Writes bytes to the standard output stream; a failure (or no progress) is 1, and
// platform_output_failure_reason then says why.
int platform_write(const char* bytes, unsigned count);
const char* platform_output_failure_reason();

// Writes bytes to the standard error stream, where the platform keeps one for the tools'
// own diagnostics; a platform whose one console stream is standard output (DOS) writes
// nothing.
int platform_write_error(const char* bytes, unsigned count);

// Tells whether the standard output stream is a terminal (the console), which would act on
// control characters in what is written. A platform whose console shows every byte as a
// glyph says no.
bool platform_output_is_terminal();

// Tells whether a terminal reads the text it is given as UTF-8 (the host's character set
// for its console); otherwise it reads each byte as a character of an 8-bit set.
bool platform_terminal_reads_utf8();

// These three open the listing file for reading into *handle, read up to count raw bytes
// of it into buffer (*got of 0 is the end), and close it.
int platform_open_read(const char* path, int* handle);
int platform_read(int handle, char* buffer, unsigned count, unsigned* got);
int platform_close(int handle);

// Deletes one file by name (the listing file): 0 also when nothing stands at the name.
int platform_delete(const char* path);

// Guards the listing file: should a signal end the process from now on, the file at path
// is deleted first, after a running interpreter has been ended, and then write_out writes
// out what the console holds (it runs where only async-signal-safe calls may be made,
// and writes through platform_write). path nullptr: no file to delete; both nullptr: no
// longer. A platform whose programs no signal ends does nothing.
void platform_guard_listing_file(const char* path, void (*write_out)());

// These two hold and release a stretch that a signal's ending does not cut: one that comes
// meanwhile ends the process at platform_release_ending, so that write_out finds what the
// stretch did whole. A stretch holds no wait for a key or a program. Stretches nest.
void platform_hold_ending();
void platform_release_ending();

// Locks the current directory, where the listing file is written: two runs from one
// directory would read each other's listing. wait_ms: how long to wait for another run to
// let it go (lock_wait_forever: as long as it takes); lock_busy when it is still held then;
// another value when it cannot be taken at all (with platform_failure_reason's words).
// Held until platform_unlock_current_directory or the end of the process. A platform that
// runs one program at a time takes it at once.
constexpr uint32_t lock_wait_forever = 0xFFFFFFFFu;
constexpr int lock_busy = 2;
int platform_lock_current_directory(uint32_t wait_ms);
void platform_unlock_current_directory();

// Holds the directory that path_prefix names, where the platform can: the entries read and
// deleted afterwards are then the entries of that directory, whatever becomes of the path
// meanwhile. When it cannot be held (a failure, with platform_failure_reason's words), no
// entry can be read. A platform that holds nothing reads and deletes by full path.
int platform_hold_directory(const char* path_prefix);

// Tells whether the file system of the held directory records a file's last access as the
// file is read: false only where the host says that it does not (a POSIX mount with
// noatime), so true also when no directory is held or the host cannot tell. A platform that
// keeps one stamp only (DOS) says true: its cleaner compares that stamp, which is kept.
bool platform_held_directory_records_access();

// Runs the listing command through the command interpreter and waits for it:
// 0 for success, any other value a failure (the build's own rule decides which).
int32_t platform_run_listing_command(const char* command);

// Returns why the last platform_run_listing_command, platform_open_read, platform_read,
// platform_delete, platform_next_deletion or clock read failed, in the host's words:
// "cannot run PROGRAM: REASON", "PROGRAM ended with status N", "cannot open FILE: REASON",
// for a deletion the host's words alone. Empty where the platform tells no reasons.
const char* platform_failure_reason();

// Where a Ctrl-Z in the listing file ends its data; platform_ctrl_z_rule returns the
// build's rule.
enum class CtrlZRule { last_byte_only, anywhere };
CtrlZRule platform_ctrl_z_rule();

// The next three act on one listed entry: entry_name in the held directory, or, on a
// platform that holds none, the path prefix and the entry name joined.
//
// Reads its stamp triple, in calendar seconds, and whether platform_delete_entry would
// remove it as it was read (a read-only file, a directory or another kind of entry stays);
// fails as a whole: stamps_absent when there is no such entry to read (none at the name, a
// name the platform refuses, no directory held), stamps_unreadable when the entry's read or
// the conversion of its stamps failed (with platform_failure_reason's words).
constexpr int stamps_absent = 1;
constexpr int stamps_unreadable = 2;
int platform_read_stamps(const char* path_prefix, const char* entry_name, StampTriple* stamps,
                         bool* deletable);
// Tells that platform_read_stamps will be asked for this entry, after those told before it,
// so that the platform may read it ahead of its turn: 0 when told (or when its read in turn
// needs none: a name the platform refuses); ahead_full when as many entries wait as the
// platform reads ahead (tell it again after the next read); ahead_none when the platform
// reads nothing ahead, from now on (a platform that reads each entry in its turn says so at
// once). A read made ahead is the entry's read; a tool that deletes entries tells none.
constexpr int ahead_full = 1;
constexpr int ahead_none = 2;
int platform_tell_entry_ahead(const char* path_prefix, const char* entry_name);
// Deletes it: 0 when the platform took the deletion on, whose outcome platform_next_deletion
// tells in its turn; another value when it refused it (a read-only file, a directory or
// another kind of entry stays), with nothing to tell.
int platform_delete_entry(const char* path_prefix, const char* entry_name);

// Tells the outcome of the next deletion taken on, in the order taken on: false when there
// is none to tell, or (wait false) none known yet. entry_name (name_size bytes) gets its
// entry name. A platform may make its deletions behind the caller: wait then waits for the
// next one to be made.
enum class DeletionOutcome { removed, gone, failed };
bool platform_next_deletion(bool wait, char* entry_name, int name_size, DeletionOutcome* outcome);

// Copies the value of an environment variable into value, cut to size - 1 characters and
// terminated; false (value empty) when it is not set.
bool platform_environment_value(const char* name, char* value, int size);

// Returns the current local time, on the same scale as the stamps; no_calendar_seconds
// when the clock cannot be read or its time expressed.
int32_t platform_current_calendar_seconds();

// Ends the process with the exit status; the caller has flushed its output.
[[noreturn]] void platform_exit(int status);

#endif
