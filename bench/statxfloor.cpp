// statxfloor DIR [SHAPE]: the machine's floor for the checker's job on the bench tree of that
// shape (8.3 or long, treenames.h). It reads DIR with getdents64, reads the three stamps of
// each of the job's names relative to the directory (statx, no link followed) and prints, a
// line each, the names whose last access, birth and last write all differ at two-second
// steps, as the packed stamps compare them. A stamp the file system does not keep counts as
// zero. The output goes out in large blocks. The names are taken in
// the directory's own order: the checker's report is in name order, but sorting the names
// and reading the stamps in that order made this floor a tenth slower, and a floor is the
// least that the machine needs for the job.
#include <sys/stat.h>

#include "floorlist.h"

namespace {

constexpr const char* program = "statxfloor";
constexpr size_t output_bytes = 1 << 16;
constexpr unsigned stamps_wanted = STATX_ATIME | STATX_BTIME | STATX_MTIME;

char output[output_bytes];
size_t output_used = 0;

void flush_output() {
  for (size_t done = 0; done < output_used;) {
    const ssize_t wrote = write(STDOUT_FILENO, output + done, output_used - done);
    if (wrote < 0) floorlist::fail(program, "cannot write", "standard output");
    done += size_t(wrote);
  }
  output_used = 0;
}

void print_line(const char* name) {
  const size_t length = strlen(name);
  if (output_used + length + 1 > output_bytes) flush_output();
  memcpy(output + output_used, name, length);
  output[output_used + length] = '\n';
  output_used += length + 1;
}

long long two_second_steps(const statx_timestamp& stamp, bool kept) {
  return kept ? stamp.tv_sec / 2 : 0;
}

bool stamps_all_differ(int directory, const char* name) {
  struct statx record;
  if (statx(directory, name, AT_SYMLINK_NOFOLLOW, stamps_wanted, &record) != 0)
    floorlist::fail(program, "cannot read the stamps of", name);
  const long long access = two_second_steps(record.stx_atime, record.stx_mask & STATX_ATIME);
  const long long birth = two_second_steps(record.stx_btime, record.stx_mask & STATX_BTIME);
  const long long write = two_second_steps(record.stx_mtime, record.stx_mask & STATX_MTIME);
  return access != birth && access != write && birth != write;
}

}  // namespace

int main(int argc, char** argv) {
  treenames::Shape shape;
  if (argc < 2 || !floorlist::take_shape(argc, argv, 2, shape)) {
    fprintf(stderr, "usage: %s DIR [8.3|long]\n", program);
    return 2;
  }
  const int directory = floorlist::open_directory(argv[1], program);
  floorlist::Listing listing;
  floorlist::read_all(directory, shape, listing, program);
  for (size_t i = 0; i < listing.names.size(); ++i)
    if (stamps_all_differ(directory, listing.name(i))) print_line(listing.name(i));
  flush_output();
  return 0;
}
