// The listing file: created or replaced safely, then written in few large writes.
#ifndef CMD_OUTPUT_H
#define CMD_OUTPUT_H

#include "names.h"

// Returned by open_listing_file when the name holds something other than a regular file
// (a directory, FIFO, socket or device), which a listing must not overwrite.
constexpr int listing_file_not_regular = -1;

// Creates the file at path afresh: a regular file or a symbolic link standing there is
// removed (never followed, never written), then a new file is created exclusively, mode
// 0600, so that no one else's file is written and no one else can write or read the new
// one. When what stands there cannot be removed (another user's file in a sticky
// directory), that is the failure. Returns 0 with *fd set, an errno value, or
// listing_file_not_regular.
int open_listing_file(const char* path, int* fd);

// Writes each name followed by CR LF. Returns 0 or an errno value.
int write_listing(int fd, const NameList& names);

// Closes fd; returns 0 or the errno value of a failed close.
int close_listing_file(int fd);

#endif
