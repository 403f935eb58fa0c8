// A directory reached one step at a time, no symbolic link followed blindly, for the POSIX
// host's held directory and for cmd's listing, so that both name the same directory.
#ifndef PATHWALK_PATHWALK_H
#define PATHWALK_PATHWALK_H

#include <limits.h>

// The walk's refusals; no errno has these values.
// Another user's entry leads out of that user's files.
constexpr int walk_unsafe_step = -1;
// A name of the path holds '\' and an entry has that name as it stands: the path could
// mean that entry or the one that '\' as a separator leads to.
constexpr int walk_ambiguous_name = -2;
// A directory on the way can be rewritten by others: a group other than root's, or anyone,
// may write it and it has no sticky bit, so they could put another directory at a name.
constexpr int walk_shared_directory = -3;

// What a refused walk names, for the line that says why.
struct WalkRefusal {
  char subject[PATH_MAX];   // the ambiguous name, or the directory that others can rewrite
  unsigned mode;            // that directory's permission bits (07777)
};

// Opens the directory that path names, for reading, walking from "/" (an absolute path) or
// from the current directory, one entry at a time, each opened without following a link.
// path is an OS/2-style path: '/' separates, and so does '\', unless a name between two
// '/' (or the part of it up to a '\') names an entry as it stands (walk_ambiguous_name).
// The steps are: from a directory to an entry in it ("." stays, ".." is the entry of the
// parent), and from a symbolic link to where its target starts ("/" for an absolute
// target, the link's own directory for a relative one; a target's '\' is a character of a
// name). Each step is judged by the entry it leaves:
// - its owner: from one owned by root or by the effective user every step is safe; from
//   one owned by anyone else, only a step to an entry of that same owner. So another
//   user's link never leads into root's files, while links that stay among their owner's
//   files work;
// - a directory's mode: none is taken out of a directory that others can rewrite
//   (walk_shared_directory). The directory reached last is not judged so: it is the one
//   asked for.
// Returns 0 with *directory_fd set, an errno value (ENOENT, ENOTDIR, ELOOP, ENAMETOOLONG,
// EACCES, ...), or one of the refusals above with *refusal filled in.
int walk_open_directory(const char* path, int* directory_fd, WalkRefusal* refusal);

#endif
