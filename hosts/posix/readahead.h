// Stamps read ahead of their turn, for a caller that reads the entries of a held directory
// in an order it knows ahead (the checker) and deletes none of them. The names told are
// read by up to four threads of the host (entry_status.h, in the directory held)
// while the caller goes on, and each read is collected in its turn, for the name told and
// no other. The first thread starts once enough names wait, so a process that tells few or
// none stays single-threaded.
// Every routine but host_stop_reads_ahead is called from the process's own thread only.
//
// Where each is called:
//   host_tell_read_ahead     DosTellEntryAhead;
//   host_collect_read_ahead  DosQueryEntryInfo, once the name has passed its checks;
//   host_pause_reads_ahead and host_resume_reads_ahead
//                            KbdCharIn, around a wait for a key: nothing is read during the
//                            wait, and what was read before it is read again after it, so a
//                            page is never reported from stamps older than its key;
//   host_drop_reads_ahead    DosCloseDirectory (the reads are made in the directory held) and
//                            DosDeleteEntry (a record read before a deletion would outlive it);
//   host_stop_reads_ahead    DosExit and the handler of a signal that ends the process.
#ifndef OS2HOST_POSIX_READAHEAD_H
#define OS2HOST_POSIX_READAHEAD_H

#include "entry_status.h"

// What became of a name told: accepted, to be read; not now, as many names wait as are read
// ahead (tell it again after the next collect); never, as this process reads nothing ahead
// (one CPU, no thread could be started, or the names told were out of step with those
// collected).
enum class AheadTold { accepted, full, never };

// Tells name (a plain name, which the caller has checked) in directory, to be read ahead.
AheadTold host_tell_read_ahead(int directory, const char* name);

// Collects the read of name in directory in its turn: true, with *status and *error_number
// (0, or the errno of the read), when it was the next name told; false when none was told
// (the caller reads it itself). A name other than the next one told drops every read and
// ends the reading ahead: the caller's order is no longer the order told.
bool host_collect_read_ahead(int directory, const char* name, EntryStatus* status, int* error_number);

// Pause and resume the reads ahead, or drop every read told and not yet collected (see
// above for when each is called).
void host_pause_reads_ahead();
void host_resume_reads_ahead();
void host_drop_reads_ahead();

// Stops the reads ahead, from the handler of a signal that ends the process or at its exit:
// no read starts from now on, one under way is waited out. Safe in a signal handler: atomic
// operations and nanosleep only.
void host_stop_reads_ahead();

#endif
