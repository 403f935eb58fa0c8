// The listing file: created or replaced safely, then written in few large writes.
#ifndef CMD_OUTPUT_H
#define CMD_OUTPUT_H

#include "name_list.h"

// Returned by open_listing_file when the name holds a device, which a listing must not
// take the place of.
constexpr int listing_file_is_device = -1;

// Creates the file at path afresh: a regular file, a symbolic link, a FIFO or a socket
// standing there is removed (never followed, never written, never opened), then a new
// file is created exclusively, mode 0600, so that no one else's file is written and no
// one else can write or read the new one. When what stands there cannot be removed
// (another user's file in a sticky directory), that is the failure; a directory there is
// refused (EISDIR). Returns 0 with *fd set, an errno value, or listing_file_is_device.
int open_listing_file(const char* path, int* fd);

// Returned by write_listing when a write moved nothing and gave no error.
constexpr int listing_file_wrote_nothing = -2;

// Writes each name followed by CR LF. Returns 0, an errno value or listing_file_wrote_nothing.
int write_listing(int fd, const NameList& names);

// Closes fd; returns 0 or the errno value of a failed close.
int close_listing_file(int fd);

#endif
