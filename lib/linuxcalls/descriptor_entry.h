// The name under which the kernel shows a file that this process has open, for the calls
// that take a path where the walk holds only a descriptor: the ACL's read (getxattr, since
// an O_PATH descriptor gives fgetxattr nothing) and the path of a directory reached
// (readlink), both in lib/pathwalk.
//
// Linux: /proc/self/fd/N, which the kernel resolves to that very file whatever has become
// of its path since, and which reads as the path the kernel knows for it. Another POSIX
// host has no O_PATH and so reads an ACL from the descriptor itself (acl_get_fd,
// extattr_get_fd on the BSDs), and names a directory by fcntl's F_GETPATH (macOS) or by
// the path walked; it has nothing to put here.
#ifndef LINUXCALLS_DESCRIPTOR_ENTRY_H
#define LINUXCALLS_DESCRIPTOR_ENTRY_H

#include <stddef.h>

// "/proc/self/fd/" and an int's digits, with the NUL.
constexpr size_t descriptor_entry_size = 32;

// Writes the entry that names the file open at fd into entry.
void name_descriptor_entry(int fd, char (&entry)[descriptor_entry_size]);

#endif
