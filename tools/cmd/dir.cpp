#include "dir.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "os2names.h"

namespace {

// What one getdents64 call may fill: readdir's own 32 KiB took a thousand calls for a
// million entries, this takes 125. Blocks of 1 and 4 MiB were no faster, and cost their
// size in memory.
constexpr std::size_t entry_block_bytes = 256 * 1024;

// Adds the names of one block of entries that DIR lists for pattern; false when memory runs out.
bool take_listed_names(const char* block, std::size_t block_bytes, const char* pattern, NameList* names) {
  for (std::size_t at = 0; at < block_bytes;) {
    const auto* entry = reinterpret_cast<const dirent64*>(block + at);
    at += entry->d_reclen;
    if (!os2_dir_lists(pattern, entry->d_name)) continue;
    if (!names->add(entry->d_name, std::strlen(entry->d_name))) return false;
  }
  return true;
}

// The entries are read a block at a time straight from the kernel, without readdir's
// stream. As readdir does, a directory that was removed while it was read (ENOENT) has
// simply come to its end.
int read_listed_names(int directory_fd, const char* pattern, NameList* names) {
  alignas(dirent64) static char block[entry_block_bytes];
  while (true) {
    const ssize_t filled = getdents64(directory_fd, block, sizeof block);
    if (filled == 0 || (filled < 0 && errno == ENOENT)) return 0;
    if (filled < 0) return errno;
    if (!take_listed_names(block, static_cast<std::size_t>(filled), pattern, names)) return ENOMEM;
  }
}

}  // namespace

int read_matching_names(const ListingSource& source, NameList* names, WalkRefusal* refusal) {
  int fd = -1;
  const int walked = walk_open_directory(source.directory.c_str(), &fd, refusal);
  if (walked != 0) return walked;
  const int result = read_listed_names(fd, source.pattern.c_str(), names);
  close(fd);
  return result;
}
