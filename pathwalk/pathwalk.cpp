#include "pathwalk.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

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
  int links_followed;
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

void move_to(Walk* walk, const Place& place) {
  close(walk->here.fd);
  walk->here = place;
}

// The next name of what is left, passing over separators and "."; false when none is left.
bool take_name(Walk* walk, char* name, int* failure) {
  while (true) {
    const char* at = walk->left + walk->next;
    while (*at == '/') ++at;
    if (*at == '\0') return false;
    const size_t length = strcspn(at, "/");
    walk->next = static_cast<size_t>(at - walk->left) + length;
    if (length > NAME_MAX) {
      *failure = ENAMETOOLONG;
      return false;
    }
    memcpy(name, at, length);
    name[length] = '\0';
    if (strcmp(name, ".") != 0) return true;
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
  memmove(walk->left + target_length + 1, walk->left + walk->next, rest_length + 1);
  memcpy(walk->left, target, target_length);
  walk->left[target_length] = '/';
  walk->next = 0;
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

int walk_open_directory(const char* path, int* directory_fd) {
  Walk walk;
  const size_t length = strlen(path);
  if (length == 0) return ENOENT;
  if (length >= sizeof walk.left) return ENAMETOOLONG;
  memcpy(walk.left, path, length + 1);
  walk.next = 0;
  walk.links_followed = 0;
  const int started = open_place(AT_FDCWD, path[0] == '/' ? "/" : ".", &walk.here);
  if (started != 0) return started;

  int result = 0;
  char name[NAME_MAX + 1];
  while (result == 0 && take_name(&walk, name, &result)) result = step_to(&walk, name);
  if (result == 0) {
    *directory_fd = openat(walk.here.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (*directory_fd < 0) result = errno;
  }
  close(walk.here.fd);
  return result;
}
