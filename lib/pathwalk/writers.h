// Who besides its owner may write a file or a directory: its access ACL where it carries
// one (system.posix_acl_access), else its mode bits. The walk, cmd (through the walk) and
// the schedule's runner judge by it, so that an ACL entry counts where a mode bit would.
//
// What it needs from the kernel, Linux's: the ACL as the extended attribute
// system.posix_acl_access in the kernel's own form, read by fgetxattr(2), or for an O_PATH
// descriptor (which gives no attribute) by getxattr(2) of its entry in /proc/self/fd
// (descriptor_entry.h), else of the directory opened anew with openat(2) of ".". Another
// POSIX host reads the ACL of the descriptor through its own interface (acl_get_fd(3) and
// acl_get_entry(3) on the BSDs and macOS) and has no /proc step.
#ifndef PATHWALK_WRITERS_H
#define PATHWALK_WRITERS_H

#include <sys/stat.h>
#include <sys/types.h>

// Permission bits as an ACL entry and a mode's three-bit group hold them.
constexpr unsigned acl_read = 4;
constexpr unsigned acl_write = 2;
constexpr unsigned acl_execute = 1;

struct Writers {
  // The file's own group may write it: the mode's group bits, or under an ACL its
  // "group::" entry as the mask lets it through (the mode's group bits are then the mask).
  bool owning_group;
  bool others;          // anyone: "other::", the mode's other bits
  // The first named entry ("user:ID:", "group:ID:") whose write the mask lets through,
  // for an id other than root's and, for a user, the one trusted: 'u' or 'g', else 0.
  char named_tag;
  unsigned named_id;
  unsigned named_perm;  // that entry's own bits, as setfacl and getfacl write them
};

// Reads who may write the file open at fd, whose status (fstat of fd) is status. The
// user trusted_uid is no one else (the effective user, whose own write is theirs). fd may
// be an O_PATH descriptor: the ACL is then read through /proc/self/fd, which names that
// very file, or, without /proc, through the directory opened anew from it. A file system
// without extended attributes has no ACL. Returns 0, or the errno value of a read that
// failed (EINVAL for an ACL that is not in the kernel's format): the file's writers are
// then unknown.
int read_writers(int fd, const struct stat& status, uid_t trusted_uid, Writers* writers);

// Spells perm as "rwx", "r-x", ... into text, which holds 4 bytes.
void spell_permissions(unsigned perm, char* text);

#endif
