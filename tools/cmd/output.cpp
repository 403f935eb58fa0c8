#include "output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// Another process may keep putting something back at the name; give up after this many
// rounds of removing it.
constexpr int replace_rounds_max = 8;
constexpr std::size_t write_buffer_bytes = 64 * 1024;
constexpr char line_end[] = "\r\n";
constexpr std::size_t line_end_bytes = sizeof line_end - 1;
static_assert(write_buffer_bytes >= NAME_MAX + line_end_bytes, "a line fits in the buffer");

// A new file of our own that no one else can open: O_EXCL never opens what stands at the
// name, and with it O_NOFOLLOW never creates through a link.
constexpr int create_flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t new_file_mode = 0600;

// What a run may remove to put its listing in place: a file or link, and a FIFO or socket
// (left by a crash, or planted to stop every later run in a shared directory), none of
// which holds anything the listing could spoil. A device node is not taken.
bool replaceable(mode_t mode) {
  return S_ISREG(mode) || S_ISLNK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode);
}

// A write that moves nothing and reports no error would be tried again for ever.
int write_all(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t written = write(fd, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return listing_file_wrote_nothing;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return 0;
}

}  // namespace

int open_listing_file(const char* path, int* fd) {
  for (int round = 0; round < replace_rounds_max; ++round) {
    const int created = open(path, create_flags, new_file_mode);
    if (created >= 0) {
      *fd = created;
      return 0;
    }
    if (errno != EEXIST) return errno;

    struct stat entry;
    if (lstat(path, &entry) != 0) {
      if (errno == ENOENT) continue;
      return errno;
    }
    if (S_ISDIR(entry.st_mode)) return EISDIR;
    if (!replaceable(entry.st_mode)) return listing_file_is_device;
    if (unlink(path) != 0 && errno != ENOENT) return errno;
  }
  return EAGAIN;
}

int write_listing(int fd, const NameList& names) {
  static char buffer[write_buffer_bytes];
  std::size_t used = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const char* name = names.name(i);
    const std::size_t length = std::strlen(name);
    if (used + length + line_end_bytes > sizeof buffer) {
      if (const int failure = write_all(fd, buffer, used)) return failure;
      used = 0;
    }
    std::memcpy(buffer + used, name, length);
    std::memcpy(buffer + used + length, line_end, line_end_bytes);
    used += length + line_end_bytes;
  }
  return write_all(fd, buffer, used);
}

int close_listing_file(int fd) { return close(fd) == 0 ? 0 : errno; }
