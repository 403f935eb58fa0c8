// statxfloor DIR THREADS [SHAPE]: the machine's floor for the checker's job on the bench tree
// of that shape (8.3 or long, treenames.h). It reads DIR with getdents64, reads the three
// stamps of each of the job's names relative to the directory (statx, no link followed), on
// one thread or up to four, and prints, a line each, the names whose last access, birth and
// last write all differ at two-second steps, as the packed stamps compare them. A stamp the
// file system does not keep counts as zero. The output goes out in large blocks. The names
// are taken in the directory's own order: the checker's report is in name order, but
// sorting the names and reading the stamps in that order made this floor a tenth slower,
// and a floor is the least that the machine needs for the job.
// Reading stamps takes no lock of the directory's, so threads add up: each claims the next
// block of names, marks those that differ, and the main thread prints the marked ones, in
// the directory's order, once all are read.
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "floorlist.h"

namespace {

constexpr const char* program = "statxfloor";
constexpr size_t output_bytes = 1 << 16;
constexpr unsigned stamps_wanted = STATX_ATIME | STATX_BTIME | STATX_MTIME;
constexpr int threads_max = 4;        // the checker reads on up to four
constexpr size_t block_names = 256;   // claimed at a time: few claims, names read near each other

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

std::atomic<size_t> next_block{0};

void mark_differing(int directory, const floorlist::Listing& listing, std::vector<char>& differ) {
  const size_t count = listing.names.size();
  for (size_t first; (first = next_block.fetch_add(block_names)) < count;)
    for (size_t i = first; i < std::min(first + block_names, count); ++i)
      differ[i] = stamps_all_differ(directory, listing.name(i));
}

}  // namespace

int main(int argc, char** argv) {
  treenames::Shape shape;
  const int threads = argc >= 3 ? atoi(argv[2]) : 0;
  if (threads < 1 || threads > threads_max || !floorlist::take_shape(argc, argv, 3, shape)) {
    fprintf(stderr, "usage: %s DIR THREADS (1 to %d) [8.3|long]\n", program, threads_max);
    return 2;
  }
  const int directory = floorlist::open_directory(argv[1], program);
  floorlist::Listing listing;
  floorlist::read_all(directory, shape, listing, program);
  std::vector<char> differ(listing.names.size());
  std::vector<std::thread> others;
  for (int i = 1; i < threads; ++i)
    others.emplace_back(mark_differing, directory, std::cref(listing), std::ref(differ));
  mark_differing(directory, listing, differ);
  for (auto& other : others) other.join();
  for (size_t i = 0; i < listing.names.size(); ++i)
    if (differ[i]) print_line(listing.name(i));
  flush_output();
  return 0;
}
