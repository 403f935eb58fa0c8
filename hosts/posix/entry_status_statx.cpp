#include "entry_status.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr unsigned int stamps_wanted =
    STATX_TYPE | STATX_MODE | STATX_ATIME | STATX_MTIME | STATX_BTIME | STATX_SIZE | STATX_BLOCKS;
constexpr uint64_t statx_block_bytes = 512;   // stx_blocks counts these, whatever the volume's

}  // namespace

int read_entry_status(int directory, const char* path, EntryStatus* status) {
  struct statx read;
  if (statx(directory, path, AT_SYMLINK_NOFOLLOW, stamps_wanted, &read) != 0) return errno;
  status->mode = read.stx_mode;
  status->size_bytes = read.stx_size;
  status->allocated_bytes = read.stx_blocks * statx_block_bytes;
  status->write_seconds = read.stx_mtime.tv_sec;
  status->access_seconds = read.stx_atime.tv_sec;
  status->creation_kept = (read.stx_mask & STATX_BTIME) != 0;
  status->creation_seconds = status->creation_kept ? read.stx_btime.tv_sec : 0;
  return 0;
}
