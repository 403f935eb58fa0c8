#include "checks.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <unistd.h>

#include <cstdio>

#include "writers.h"

namespace {

constexpr int links_max = 40;   // as many as the kernel's own walk follows
// A drop-in is read as itself, never through a link, and a FIFO there does not block.
constexpr int file_flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW;
constexpr int folder_flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;

std::string why_errno(const char* what, int error_number) {
  return std::string(what) + strerror(error_number);
}

// The way to a link's target: the folder reached so far, as its path names it, and what is
// left of the target. Every folder reached is one of root's or the runner's that no one
// else may write (judged before anything in it is taken), so the names in it stay put.
struct Way {
  int here = -1;
  std::string where;
  std::string left;
  int links = 0;
  ~Way() {
    if (here >= 0) close(here);
  }
};

void move_to(Way* way, int folder, const std::string& where) {
  close(way->here);
  way->here = folder;
  way->where = where;
}

// The path of name in the folder where names; every folder on the way is a real one, so
// ".." names the parent of the last.
std::string below(const std::string& where, const std::string& name) {
  const size_t slash = where.rfind('/');
  const bool ends_upwards = where == "." || where == ".." ||
                            (slash != std::string::npos && where.compare(slash, std::string::npos, "/..") == 0);
  if (name == ".." && !ends_upwards) {
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : where.substr(0, slash);
  }
  return where == "/" ? "/" + name : where + "/" + name;
}

// Follows the link name in way->here: its target is put in front of rest as what is left
// to walk, and an absolute target moves the way to the root. False with *why set when the
// link cannot be read or the links are too many.
bool follow_drop_in_link(Way* way, const std::string& name, const std::string& rest, std::string* why) {
  char target[PATH_MAX];
  const ssize_t length = readlinkat(way->here, name.c_str(), target, sizeof target);
  if (length < 0) {
    *why = why_errno("cannot read its link: ", errno);
    return false;
  }
  if (++way->links > links_max || static_cast<size_t>(length) >= sizeof target) {
    *why = why_errno("its link: ", ELOOP);
    return false;
  }
  way->left = std::string(target, static_cast<size_t>(length)) + "/" + rest;
  if (target[0] != '/') return true;
  const int root = open("/", folder_flags);
  if (root < 0) {
    *why = why_errno("cannot open / on the way to its target: ", errno);
    return false;
  }
  move_to(way, root, "/");
  return true;
}

bool safe_here(const Way& way, std::string* why) {
  struct stat status;
  if (fstat(way.here, &status) != 0) {
    *why = why_errno(("cannot read " + way.where + " on the way to its target: ").c_str(), errno);
    return false;
  }
  const std::string unsafe = unsafe_to_take(way.here, status);
  if (unsafe.empty()) return true;
  *why = "its link leads through " + way.where + ": " + unsafe;
  return false;
}

}  // namespace

std::string unsafe_to_take(int fd, const struct stat& status) {
  const uid_t runner = geteuid();
  if (status.st_uid != 0 && status.st_uid != runner) {
    std::string owners = "root";
    if (runner != 0) owners += " or uid " + std::to_string(runner);
    return "owned by uid " + std::to_string(status.st_uid) + ", not by " + owners;
  }
  Writers writers;
  const int read = read_writers(fd, status, runner, &writers);
  if (read != 0) return why_errno("cannot read its ACL: ", read);
  if (writers.owning_group || writers.others) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    return std::string("mode ") + mode + " lets its group or others write it";
  }
  if (writers.named_tag != 0) {
    char perm[4];
    spell_permissions(writers.named_perm, perm);
    const std::string entry = std::string(1, writers.named_tag) + ":" + std::to_string(writers.named_id);
    return "its ACL entry " + entry + ":" + perm + " lets another " +
           (writers.named_tag == 'u' ? "user" : "group") + " write it (setfacl -x " + entry +
           " makes it safe)";
  }
  return "";
}

int open_drop_in(int folder, const std::string& folder_path, const std::string& name, std::string* why) {
  const int fd = openat(folder, name.c_str(), file_flags);
  if (fd >= 0) return fd;
  if (errno != ELOOP) {
    *why = strerror(errno);
    return -1;
  }
  Way way;
  way.here = dup(folder);
  way.where = folder_path;
  if (way.here < 0) {
    *why = strerror(errno);
    return -1;
  }
  if (!follow_drop_in_link(&way, name, "", why)) return -1;
  while (true) {
    if (!safe_here(way, why)) return -1;
    const size_t start = way.left.find_first_not_of('/');
    if (start == std::string::npos) {
      *why = "its link names a folder";
      return -1;
    }
    const size_t end = way.left.find('/', start);
    const std::string part = way.left.substr(start, end - start);
    const size_t rest_at = way.left.find_first_not_of('/', end == std::string::npos ? way.left.size() : end);
    const std::string rest = rest_at == std::string::npos ? "" : way.left.substr(rest_at);
    if (part == ".") {
      way.left = rest;
      continue;
    }
    char ignored;
    if (part != ".." && readlinkat(way.here, part.c_str(), &ignored, 1) >= 0) {
      if (!follow_drop_in_link(&way, part, rest, why)) return -1;
      continue;
    }
    if (rest.empty()) {
      const int file = openat(way.here, part.c_str(), file_flags);
      if (file < 0) *why = why_errno(("its target " + below(way.where, part) + ": ").c_str(), errno);
      return file;
    }
    const int next = openat(way.here, part.c_str(), folder_flags);
    if (next < 0) {
      *why = why_errno(("on the way to its target, " + below(way.where, part) + ": ").c_str(), errno);
      return -1;
    }
    move_to(&way, next, below(way.where, part));
    way.left = rest;
  }
}
