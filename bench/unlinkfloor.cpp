// unlinkfloor DIR THREADS [SHAPE]: the machine's floor for the purge's deletions in the bench
// tree of that shape (8.3 or long, treenames.h). It reads DIR with getdents64, keeps the
// job's names that mktree made old (the odd-numbered ones: the floor knows them from the
// tree's construction, so no stamp is read), sorts them in name order and unlinks each
// relative to the directory, from one thread or two.
#include <thread>

#include "floorlist.h"

namespace {

constexpr const char* program = "unlinkfloor";
constexpr int threads_max = 2;       // more wait on the directory's lock, see bench/README.md

void keep_old(treenames::Shape shape, floorlist::Listing& listing) {
  const char* base = listing.records.data();
  auto& names = listing.names;
  names.erase(std::remove_if(names.begin(), names.end(),
                             [shape, base](size_t at) { return !treenames::made_old(shape, base + at); }),
              names.end());
}

// Byte order: the bench tree's names hold no byte between 'Z' and 'a' ([ \ ] ^ _ `), so
// this is also the order of the names with ASCII letters folded to capitals, the listing's.
void sort_by_name(floorlist::Listing& listing) {
  const char* base = listing.records.data();
  std::sort(listing.names.begin(), listing.names.end(),
            [base](size_t a, size_t b) { return strcmp(base + a, base + b) < 0; });
}

// Every step-th name from first on, in name order. Two threads take the names in turn
// (interleaved): against two halves, the two were even (bench/README.md).
void unlink_every(int directory, const floorlist::Listing& listing, size_t first, size_t step) {
  for (size_t i = first; i < listing.names.size(); i += step)
    if (unlinkat(directory, listing.name(i), 0) != 0)
      floorlist::fail(program, "cannot unlink", listing.name(i));
}

}  // namespace

int main(int argc, char** argv) {
  treenames::Shape shape;
  const int threads = argc >= 3 ? atoi(argv[2]) : 0;
  if (threads < 1 || threads > threads_max || !floorlist::take_shape(argc, argv, 3, shape)) {
    fprintf(stderr, "usage: %s DIR THREADS (1 or 2) [8.3|long]\n", program);
    return 2;
  }
  const int directory = floorlist::open_directory(argv[1], program);
  floorlist::Listing listing;
  floorlist::read_all(directory, shape, listing, program);
  keep_old(shape, listing);
  sort_by_name(listing);
  if (threads == 1) {
    unlink_every(directory, listing, 0, 1);
  } else {
    std::thread second(unlink_every, directory, std::cref(listing), 1, 2);
    unlink_every(directory, listing, 0, 2);
    second.join();
  }
  return 0;
}
