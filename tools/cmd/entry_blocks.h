// Reads the names of a directory's entries a block at a time straight from the kernel,
// for DIR's listing (dir.cpp).
//
// Linux: getdents64(2) into one buffer of entry_block_bytes, with no readdir(3) stream.
// Another POSIX host puts the same loop over readdir(3) here (its stream reads in blocks
// of its own: getdirentries(2) on the BSDs), and each name reaches take alike.
#ifndef CMD_ENTRY_BLOCKS_H
#define CMD_ENTRY_BLOCKS_H

// Calls take(name, context) for each entry of the directory open at directory_fd, "." and
// ".." included, in the order the kernel gives them, until take returns other than 0.
// Returns 0, take's value, or the errno value of a failed read. As readdir does, a
// directory that was removed while it was read (ENOENT) has simply come to its end.
int read_entry_names(int directory_fd, int (*take)(const char* name, void* context), void* context);

#endif
