// How the process ends when a signal ends it: the program that DosExecPgm waits for is
// ended first, then the exit-list routines run, then the terminal of a key read in
// progress is put back, and the signal ends the process as it would have.
#ifndef OS2HOST_POSIX_SIGNALS_H
#define OS2HOST_POSIX_SIGNALS_H

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

// Ignores SIGPIPE, once, before the first write: on OS/2 a write to a pipe whose reader has
// gone fails like any failed write; here it would end the process by SIGPIPE, part-way
// through a pass, so SIGPIPE is ignored for the whole process (DosExecPgm gives a child the
// default back).
void host_ignore_sigpipe();

// Takes over SIGINT, SIGTERM, SIGHUP and SIGQUIT, once; a signal that the process was started
// with ignored, or that it handles itself, is left as it is.
void host_guard_ending();

// Blocks the signals taken over and stores the mask before in *previous; the caller puts
// it back with sigprocmask.
void host_block_ending(sigset_t* previous);

// Records the child being waited for, which an ending signal ends first; 0 when there is
// none.
void host_watch_child(pid_t child);

// Records the terminal that a key read has changed and its settings before, which an
// ending signal puts back; fd -1 when none.
void host_watch_terminal(int fd, const termios* saved);

#endif
