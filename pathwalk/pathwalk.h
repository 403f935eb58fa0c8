// A directory reached one step at a time, no symbolic link followed blindly, for the POSIX
// host's held directory and for cmd's listing, so that both name the same directory.
#ifndef PATHWALK_PATHWALK_H
#define PATHWALK_PATHWALK_H

// Returned when a step of the walk is unsafe (see walk_open_directory); no errno has it.
constexpr int walk_unsafe_step = -1;

// Opens the directory that path names, for reading, walking from "/" (an absolute path) or
// from the current directory, one entry at a time, each opened without following a link.
// The steps are: from a directory to an entry in it ("." stays, ".." is the entry of the
// parent), and from a symbolic link to where its target starts ("/" for an absolute
// target, the link's own directory for a relative one). Each step is judged by the owner
// of the entry it leaves: from one owned by root or by the effective user every step is
// safe; from one owned by anyone else, only a step to an entry of that same owner. So
// another user's link never leads into root's files, while links that stay among their
// owner's files work. Returns 0 with *directory_fd set, an errno value (ENOENT, ENOTDIR,
// ELOOP, ENAMETOOLONG, EACCES, ...), or walk_unsafe_step.
int walk_open_directory(const char* path, int* directory_fd);

#endif
