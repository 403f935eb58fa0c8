// What makes a file or folder of the configuration safe to take: whoever may write it
// steers what root's cleaner deletes. And the way to a drop-in that is a symbolic link,
// whose target is only as safe as every folder on the way to it.
#ifndef PURGESCHED_CHECKS_H
#define PURGESCHED_CHECKS_H

#include <sys/stat.h>

#include <string>

// Why the file or folder open at fd, of status (fstat of fd), is not safe to take: owned by
// someone but root and the running user, or writable by its group, others, or a user or
// group that an entry of its ACL names (but root and the running user). Empty when it is
// safe; the reason of a failed read of its ACL otherwise.
std::string unsafe_to_take(int fd, const struct stat& status);

// Opens the drop-in name in the open folder (itself safe to take) for reading. A symbolic
// link is followed only through folders that are safe to take, from the folder (a
// relative target) or the root (an absolute one) to the folder that holds what it names,
// and through each further link on the way alike: anyone who may write one of them could
// put another file at the target's name between this check and the read. Returns the
// descriptor, or -1 with *why set to what refused it; folder_path names the folder there.
int open_drop_in(int folder, const std::string& folder_path, const std::string& name, std::string* why);

#endif
