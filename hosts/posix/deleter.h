// Deletions made behind the caller. An entry of a held directory that DosDeleteEntry has
// judged deletable is handed to a thread of the host, which removes the entries in the
// order they were handed over while the caller goes on reading the next ones; while many
// wait, a second thread removes them too, each taking the next in that order. The first
// thread starts with the first deletion, so a process that deletes nothing stays
// single-threaded.
// Every routine but host_stop_deletions is called from the process's own thread only.
//
// The barriers, each called by the service that needs it, where it needs it:
//   host_await_deletion    DosQueryEntryInfo, for the name it reads: an entry of a held
//                          directory is seen by its own name only;
//   host_finish_deletions  first in every service that takes a path (DosDelete, DosOpen,
//                          DosQueryPathInfo, DosOpenDirectory, DosExecPgm): a path may name,
//                          or lead through, an entry whose removal is still queued, and a
//                          program started by path sees the whole file system; so the
//                          listing file, deleted by path, goes after every removal. Also
//                          DosCloseDirectory (the removals are made in the directory held),
//                          DosDeleteEntry of an entry whose record was not just read, and
//                          DosExit;
//   host_stop_deletions    the handler of a signal that ends the process.
#ifndef OS2HOST_DELETER_H
#define OS2HOST_DELETER_H

#include <stddef.h>

// Hands over the removal of name in directory (a plain name, no link followed, never a
// directory); false when it cannot be (the name does not fit, or no thread could be
// started): the caller removes the entry itself, as nothing is waiting before it.
bool host_queue_deletion(int directory, const char* name);

// Returns once a removal of name that was handed over is made; at once when none waits.
void host_await_deletion(const char* name);

// Returns once every removal handed over is made.
void host_finish_deletions();

// Keep and tell what became of each removal, in the order the removals were handed over or
// made at once: the name and 0, or the errno value of its unlinkat. The caller keeps the
// outcome of a removal it made itself with host_tell_outcome, after every removal handed
// over before it is made (host_finish_deletions), so that the order holds.
void host_tell_outcome(const char* name, int error_number);
// Copies the next outcome into name (cut to name_size) and *error_number; wait: for a
// removal handed over and not made yet, waits until it is made. False when there is none to
// tell (or none made yet). Asked for after every deletion, the outcomes never pile up past
// what is kept. After a stop, the outcomes kept come first, then each removal handed over
// whose unlinkat was made before the stop, in turn or out of it, in the order handed over;
// safe in the signal handler then, when the process's own thread was not within a stretch
// that must complete (DosEnterMustComplete), as every change of the outcomes is.
bool host_next_outcome(bool wait, char* name, size_t name_size, int* error_number);

// Stops the deletions, from a signal handler that ends the process: no removal starts from
// now on, one under way is waited out, those still waiting are left undone. The routines
// above then return at once. Safe in a signal handler: atomic operations and nanosleep
// only.
void host_stop_deletions();

// Tells whether host_stop_deletions has been called: a removal the caller makes itself is
// not begun after it either.
bool host_deletions_stopped();

#endif
