#include "pathwalk.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "descriptor_entry.h"
#include "writers.h"

namespace {

// What is left of the path, and a link's target put in front of it, fit in this.
constexpr size_t walk_path_max = PATH_MAX;
constexpr int links_max = 40;   // as many as the kernel's own walk follows

// O_PATH: a step needs no permission beyond passing through; O_NOFOLLOW: a link is opened
// as itself, so that its owner is seen before anything it points to.
constexpr int step_flags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// One entry reached: a descriptor that names it and its status, taken from that descriptor.
struct Place {
  int fd;
  struct stat status;
};

struct Walk {
  Place here;                 // the directory reached so far
  char left[walk_path_max];   // what is left of the path, from next on
  size_t next;
  // Where the path's own text starts in left: before it lies what is left of link
  // targets, in which '\' is a character of a name, as the file system has it.
  size_t path_from;
  int links_followed;
  WalkRefusal* refusal;
};

int open_place(int directory, const char* name, Place* place) {
  place->fd = openat(directory, name, step_flags);
  if (place->fd < 0) return errno;
  if (fstat(place->fd, &place->status) == 0) return 0;
  const int failure = errno;
  close(place->fd);
  return failure;
}

// A step is judged by the owner of the entry it leaves: root and the effective user may
// lead anywhere; anyone else only to an entry of their own.
bool safe_step(const struct stat& from, const struct stat& to) {
  return from.st_uid == 0 || from.st_uid == geteuid() || from.st_uid == to.st_uid;
}

// Whether others than its owner and root may rename or replace what it holds: a group
// other than root's, anyone, or a user or group named in its ACL (but root and the
// effective user) may write it, and no sticky bit keeps each of them to their own entries
// (the rule logrotate applies to the directories it works in, and OpenSSH to the path of
// a key file). A member of such a group could put another of root's directories at the
// name that the walk takes next.
bool others_can_rewrite(const struct stat& directory, const Writers& writers) {
  const bool group_writes = writers.owning_group && directory.st_gid != 0;
  const bool named_writes = writers.named_tag != 0;
  return (group_writes || writers.others || named_writes) && (directory.st_mode & S_ISVTX) == 0;
}

void move_to(Walk* walk, const Place& place) {
  close(walk->here.fd);
  walk->here = place;
}

// Names the directory reached in the refusal: its path as the kernel knows it, or else
// the part of the path walked to it (walked bytes of what is left).
int refuse_shared_directory(Walk* walk, size_t walked, const Writers& writers) {
  WalkRefusal* refusal = walk->refusal;
  refusal->mode = walk->here.status.st_mode & 07777;
  // The mode names the writers when it shows them: under an ACL its group bits are the mask.
  const bool mode_tells = writers.others || (writers.owning_group && walk->here.status.st_gid != 0);
  refusal->acl_tag = mode_tells ? 0 : writers.named_tag;
  refusal->acl_id = writers.named_id;
  refusal->acl_perm = writers.named_perm;
  refusal->piece = nullptr;
  char link[descriptor_entry_size];
  name_descriptor_entry(walk->here.fd, link);
  const ssize_t length = readlink(link, refusal->subject, sizeof refusal->subject - 1);
  if (length > 0) {
    refusal->subject[length] = '\0';
    return walk_shared_directory;
  }
  while (walked > 1 && walk->left[walked - 1] == '/') --walked;
  if (walked == 0) snprintf(refusal->subject, sizeof refusal->subject, ".");
  else snprintf(refusal->subject, sizeof refusal->subject, "%.*s", static_cast<int>(walked), walk->left);
  return walk_shared_directory;
}

// Whether here holds an entry named by the first length bytes of name, as they stand.
bool entry_exists(const Walk& walk, const char* name, size_t length) {
  char entry[NAME_MAX + 1];
  if (length > NAME_MAX) return false;
  memcpy(entry, name, length);
  entry[length] = '\0';
  struct stat status;
  return fstatat(walk.here.fd, entry, &status, AT_SYMLINK_NOFOLLOW) == 0;
}

int refuse_name(Walk* walk, int refused, const char* name, size_t length, const char* piece) {
  snprintf(walk->refusal->subject, sizeof walk->refusal->subject, "%.*s", static_cast<int>(length), name);
  walk->refusal->mode = 0;
  walk->refusal->acl_tag = 0;
  walk->refusal->piece = piece;
  return refused;
}

// Split at '\', a piece "." or ".." of the name (length bytes) leads elsewhere than the
// name: refused before any entry is looked at, so that no entry made or removed in the
// meantime changes the verdict. Otherwise the name as it stands, or its part up to a later
// '\' (so "a\b\c" is tested as "a\b" too), naming an entry here is refused, since the
// path could mean either; a part that ends in '\' is no name.
int judge_backslashes(Walk* walk, const char* name, size_t length) {
  for (size_t piece = 0; piece <= length;) {
    size_t end = piece;
    while (end < length && name[end] != '\\') ++end;
    const size_t piece_length = end - piece;
    if ((piece_length == 1 || piece_length == 2) && memcmp(name + piece, "..", piece_length) == 0)
      return refuse_name(walk, walk_dot_piece, name, length, piece_length == 1 ? "." : "..");
    piece = end + 1;
  }
  const size_t first = static_cast<size_t>(static_cast<const char*>(memchr(name, '\\', length)) - name);
  for (size_t end = first + 1; end <= length; ++end) {
    if (end < length && name[end] != '\\') continue;
    if (name[end - 1] == '\\' || !entry_exists(*walk, name, end)) continue;
    return refuse_name(walk, walk_ambiguous_name, name, end, nullptr);
  }
  return 0;
}

// A name of the path (length bytes at start) that holds '\': '\' separates names, as on
// OS/2, once judge_backslashes finds the name unambiguous; the '\'s that end it are
// separators and are not judged. A '\' at the very start of a relative path leads to the
// root.
int resolve_backslashes(Walk* walk, size_t start, size_t length) {
  char* name = walk->left + start;
  size_t judged = length;
  while (judged > 0 && name[judged - 1] == '\\') --judged;
  if (memchr(name, '\\', judged) != nullptr) {
    const int judgement = judge_backslashes(walk, name, judged);
    if (judgement != 0) return judgement;
  }
  for (size_t i = 0; i < length; ++i)
    if (name[i] == '\\') name[i] = '/';
  if (start != 0 || name[0] != '/') return 0;
  Place root;
  const int opened = open_place(AT_FDCWD, "/", &root);
  if (opened == 0) move_to(walk, root);
  return opened;
}

// The next name of what is left, passing over separators and "."; false when none is left
// or the path is refused (*failure says why).
bool next_name(Walk* walk, char* name, int* failure) {
  while (true) {
    const char* at = walk->left + walk->next;
    while (*at == '/') ++at;
    if (*at == '\0') return false;
    const size_t start = static_cast<size_t>(at - walk->left);
    const size_t length = strcspn(at, "/");
    if (start >= walk->path_from && memchr(at, '\\', length) != nullptr) {
      *failure = resolve_backslashes(walk, start, length);
      if (*failure != 0) return false;
      continue;   // the name is now names separated by '/'
    }
    walk->next = start + length;
    if (length > NAME_MAX) {
      *failure = ENAMETOOLONG;
      return false;
    }
    if (length == 1 && at[0] == '.') continue;
    memcpy(name, at, length);
    name[length] = '\0';
    return true;
  }
}

// Puts the link's target in front of what is left and steps to where the target starts.
int follow_link(Walk* walk, const Place& link) {
  if (++walk->links_followed > links_max) return ELOOP;
  char target[walk_path_max];
  const ssize_t length = readlinkat(link.fd, "", target, sizeof target);
  if (length < 0) return errno;
  if (length == 0) return ENOENT;
  const size_t target_length = static_cast<size_t>(length);
  if (target_length >= sizeof target) return ENAMETOOLONG;
  const size_t rest_length = strlen(walk->left + walk->next);
  if (target_length + 1 + rest_length >= sizeof walk->left) return ENAMETOOLONG;
  const size_t targets_left = walk->path_from > walk->next ? walk->path_from - walk->next : 0;
  memmove(walk->left + target_length + 1, walk->left + walk->next, rest_length + 1);
  memcpy(walk->left, target, target_length);
  walk->left[target_length] = '/';
  walk->next = 0;
  walk->path_from = target_length + 1 + targets_left;
  if (target[0] != '/') return safe_step(link.status, walk->here.status) ? 0 : walk_unsafe_step;
  Place root;
  const int opened = open_place(AT_FDCWD, "/", &root);
  if (opened != 0) return opened;
  if (!safe_step(link.status, root.status)) {
    close(root.fd);
    return walk_unsafe_step;
  }
  move_to(walk, root);
  return 0;
}

int step_to(Walk* walk, const char* name) {
  Writers writers;
  const int read = read_writers(walk->here.fd, walk->here.status, geteuid(), &writers);
  if (read != 0) return read;
  if (others_can_rewrite(walk->here.status, writers))
    return refuse_shared_directory(walk, walk->next - strlen(name), writers);
  Place entry;
  const int opened = open_place(walk->here.fd, name, &entry);
  if (opened != 0) return opened;
  int result = 0;
  if (!safe_step(walk->here.status, entry.status)) result = walk_unsafe_step;
  else if (S_ISLNK(entry.status.st_mode)) result = follow_link(walk, entry);
  else if (!S_ISDIR(entry.status.st_mode)) result = ENOTDIR;
  else {
    move_to(walk, entry);
    return 0;
  }
  close(entry.fd);
  return result;
}

}  // namespace

int walk_open_directory(const char* path, int* directory_fd, WalkRefusal* refusal) {
  Walk walk;
  const size_t length = strlen(path);
  if (length == 0) return ENOENT;
  if (length >= sizeof walk.left) return ENAMETOOLONG;
  memcpy(walk.left, path, length + 1);
  walk.next = 0;
  walk.path_from = 0;
  walk.links_followed = 0;
  walk.refusal = refusal;
  const int started = open_place(AT_FDCWD, path[0] == '/' ? "/" : ".", &walk.here);
  if (started != 0) return started;

  int result = 0;
  char name[NAME_MAX + 1];
  while (result == 0 && next_name(&walk, name, &result)) result = step_to(&walk, name);
  if (result == 0) {
    *directory_fd = openat(walk.here.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (*directory_fd < 0) result = errno;
  }
  close(walk.here.fd);
  return result;
}

void walk_refusal_words(int refused, const WalkRefusal& refusal, char* words, size_t words_size) {
  const char* subject = refusal.subject;
  if (refused == walk_ambiguous_name) {
    snprintf(words, words_size, "\"%s\" names an entry as it stands, but '\\' separates names here: "
             "ambiguous, not read", subject);
  } else if (refused == walk_dot_piece) {
    snprintf(words, words_size, "\"%s\" holds \"%s\" where '\\' separates names, and is a name "
             "where it does not: ambiguous, not read", subject, refusal.piece);
  } else if (refused == walk_shared_directory && refusal.acl_tag != 0) {
    char perm[4];
    spell_permissions(refusal.acl_perm, perm);
    snprintf(words, words_size, "%s (ACL %c:%u:%s) on its path can be rewritten by others "
             "(setfacl -x %c:%u or chmod +t makes it safe)", subject, refusal.acl_tag,
             refusal.acl_id, perm, refusal.acl_tag, refusal.acl_id);
  } else if (refused == walk_shared_directory) {
    snprintf(words, words_size, "%s (mode %04o) on its path can be rewritten by others "
             "(chmod g-w,o-w or chmod +t makes it safe)", subject, refusal.mode);
  } else {
    snprintf(words, words_size, "another user's link or directory on its path leads out of their files");
  }
}
