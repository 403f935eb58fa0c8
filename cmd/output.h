// The listing file: created or replaced safely, then written in few large writes.
#ifndef CMD_OUTPUT_H
#define CMD_OUTPUT_H

#include "names.h"

// Returned by open_listing_file when the name holds something other than a regular file
// (a directory, FIFO, socket or device), which a listing must not overwrite.
constexpr int listing_file_not_regular = -1;

// Creates path, or empties the regular file standing there, as a shell redirection does,
// with two exceptions: a symbolic link at path is replaced by a new file, never followed,
// and a file with further hard links is unlinked and created afresh, so that no other
// name's content changes. Nothing is opened in a way that could block. Returns 0 with
// *fd set, an errno value, or listing_file_not_regular.
int open_listing_file(const char* path, int* fd);

// Writes each name followed by CR LF. Returns 0 or an errno value.
int write_listing(int fd, const NameList& names);

// Closes fd; returns 0 or the errno value of a failed close.
int close_listing_file(int fd);

#endif
