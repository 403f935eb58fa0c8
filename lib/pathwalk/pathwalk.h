// A directory reached one step at a time, no symbolic link followed blindly, for the POSIX
// host's held directory and for cmd's listing, so that both name the same directory.
//
// What the walk needs from the kernel, Linux's calls all:
// - openat(2) with O_PATH | O_NOFOLLOW for each step: a descriptor of the entry itself (a
//   symbolic link as the link) that asks no permission but to pass through, and fstat(2) of
//   it for the owner that judges the step;
// - readlinkat(2) with an empty name on that descriptor of a link: the target of the link
//   opened, not of whatever holds its name by then;
// - fstatat(2) with AT_SYMLINK_NOFOLLOW: whether a name with '\' names an entry as it stands;
// - openat(2) of "." with O_RDONLY | O_DIRECTORY from the last step: the directory to read;
// - the descriptor's entry in /proc (descriptor_entry.h): the path of a directory refused,
//   and its ACL (writers.h).
// Another POSIX host has no O_PATH: there a step opens a directory with O_SEARCH (or
// O_RDONLY) | O_DIRECTORY | O_NOFOLLOW, and a link, which that cannot open, is judged by
// fstatat(2) and read by readlinkat(2) of its name in the directory reached; the path of a
// refused directory is the part of the path walked to it (as here without /proc).
#ifndef PATHWALK_PATHWALK_H
#define PATHWALK_PATHWALK_H

#include <limits.h>
#include <stddef.h>

// The walk's refusals; no errno has these values.
// Another user's entry leads out of that user's files.
constexpr int walk_unsafe_step = -1;
// A name of the path holds '\' and an entry has that name as it stands: the path could
// mean that entry or the one that '\' as a separator leads to.
constexpr int walk_ambiguous_name = -2;
// A directory on the way can be rewritten by others: a group other than root's, or anyone,
// may write it and it has no sticky bit, so they could put another directory at a name.
constexpr int walk_shared_directory = -3;
// A name of the path holds '\' and, split at it, a piece "." or "..": as a separator the
// '\' leads where the name does not, whatever entries there are.
constexpr int walk_dot_piece = -4;

// What a refused walk names, for the line that says why.
struct WalkRefusal {
  char subject[PATH_MAX];   // the ambiguous name, or the directory that others can rewrite
  unsigned mode;            // that directory's permission bits (07777)
  // The ACL entry by which others can rewrite it ('u' or 'g', its id and bits), where
  // its mode alone does not say so: acl_tag 0 otherwise.
  char acl_tag;
  unsigned acl_id;
  unsigned acl_perm;
  const char* piece;        // the piece "." or ".." of an ambiguous name
};

// Opens the directory that path names, for reading, walking from "/" (an absolute path) or
// from the current directory, one entry at a time, each opened without following a link.
// path is an OS/2-style path: '/' separates, and so does '\', with two refusals for a name
// between two '/' that holds one: split at '\', a piece "." or ".." (walk_dot_piece,
// whatever entries there are); the name as it stands, or its part up to a later '\',
// naming an entry (walk_ambiguous_name). A '\' at the end of a name ends it and is never
// part of one (the OS/2 path prefix "logs\", "logs/\", "logs/.\" names logs).
// The steps are: from a directory to an entry in it ("." stays, ".." is the entry of the
// parent), and from a symbolic link to where its target starts ("/" for an absolute
// target, the link's own directory for a relative one; a target's '\' is a character of a
// name). Each step is judged by the entry it leaves:
// - its owner: from one owned by root or by the effective user every step is safe; from
//   one owned by anyone else, only a step to an entry of that same owner. So another
//   user's link never leads into root's files, while links that stay among their owner's
//   files work;
// - a directory's writers (writers.h): none is taken out of a directory that others can
//   rewrite by its mode or by an entry of its ACL (walk_shared_directory). The directory
//   reached last is not judged so: it is the one asked for.
// Returns 0 with *directory_fd set, an errno value (ENOENT, ENOTDIR, ELOOP, ENAMETOOLONG,
// EACCES, the failed read of an ACL, ...), or one of the refusals above with *refusal
// filled in.
int walk_open_directory(const char* path, int* directory_fd, WalkRefusal* refusal);

// Writes the refusal into words, for the line that says why (without the path walked): what
// was refused and how to make it safe, cut to fit words_size. The subject is as it stands.
void walk_refusal_words(int refused, const WalkRefusal& refusal, char* words, size_t words_size);

#endif
