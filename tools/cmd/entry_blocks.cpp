#include "entry_blocks.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace {

// What one getdents64 call may fill: readdir's own 32 KiB took a thousand calls for a
// million entries, this takes 125. Blocks of 1 and 4 MiB were no faster, and cost their
// size in memory.
constexpr std::size_t entry_block_bytes = 256 * 1024;

// take for each entry of one block, until it returns other than 0.
int pass_block_names(const char* block, std::size_t block_bytes, int (*take)(const char*, void*),
               void* context) {
  for (std::size_t at = 0; at < block_bytes;) {
    const auto* entry = reinterpret_cast<const dirent64*>(block + at);
    at += entry->d_reclen;
    const int taken = take(entry->d_name, context);
    if (taken != 0) return taken;
  }
  return 0;
}

}  // namespace

int read_entry_names(int directory_fd, int (*take)(const char* name, void* context), void* context) {
  alignas(dirent64) static char block[entry_block_bytes];
  while (true) {
    const ssize_t filled = getdents64(directory_fd, block, sizeof block);
    if (filled == 0 || (filled < 0 && errno == ENOENT)) return 0;
    if (filled < 0) return errno;
    const int taken = pass_block_names(block, static_cast<std::size_t>(filled), take, context);
    if (taken != 0) return taken;
  }
}
