// Windows' signals: how a console event ends the process (signals.cpp), and what every
// service that acts does first because of it.
#ifndef OS2HOST_WIN32_SIGNALS_H
#define OS2HOST_WIN32_SIGNALS_H

#include "win32.h"

// Every service that may reach a drive calls it first; it acts once, for the whole process:
// a drive without its medium fails like a missing file, as under OS/2's
// DosError(FERR_DISABLEHARDERR), instead of holding the run at a message box that a batch
// run never answers. The programs it starts inherit it.
void host_fail_critical_errors();

// Every service that acts calls it first: when a console event has begun to end the process
// from another thread, the process stops here for good: from then on nothing more is read,
// printed, run or deleted but by that thread.
void host_stop_if_ending();

// Takes over the console's Ctrl-C, Ctrl-Break and close events, once.
void host_guard_ending();
// DosExecPgm starts its child between these two, under the lock that the ending takes to
// end the child: a console event either comes before the start (and the process ends
// without starting it) or ends the child that was started. child is nullptr when none was.
void host_hold_ending();
void host_release_ending(HANDLE child);
// After the wait: there is no child to end any more.
void host_forget_child();

#endif
