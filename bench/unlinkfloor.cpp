// unlinkfloor DIR THREADS: the machine's floor for the purge's deletions in the bench tree.
// It reads DIR with getdents64, keeps the *.DOC names that mktree made old (the odd-numbered
// ones: the floor knows them from the tree's construction, so no stamp is read), sorts them
// in name order and unlinks each relative to the directory, from one thread or two.
#include <thread>

#include "floorlist.h"

namespace {

constexpr const char* program = "unlinkfloor";
constexpr int threads_max = 2;       // more wait on the directory's lock, see bench/README.md

// mktree's names are F, seven digits, .DOC; the odd-numbered files are the old ones.
bool made_old(const char* name) {
  return name[0] == 'F' && strlen(name) == 12 && (name[7] - '0') % 2 == 1;
}

void keep_old(floorlist::Listing& listing) {
  const char* base = listing.records.data();
  auto& names = listing.names;
  names.erase(std::remove_if(names.begin(), names.end(),
                             [base](size_t at) { return !made_old(base + at); }),
              names.end());
}

// Byte order: the bench tree's names are all in capitals, so this is also the order of
// the names with letter case ignored, the listing's order.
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
  const int threads = argc == 3 ? atoi(argv[2]) : 0;
  if (threads < 1 || threads > threads_max) {
    fprintf(stderr, "usage: %s DIR THREADS (1 or 2)\n", program);
    return 2;
  }
  const int directory = floorlist::open_directory(argv[1], program);
  floorlist::Listing listing;
  floorlist::read_all(directory, listing, program);
  keep_old(listing);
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
