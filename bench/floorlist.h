// What the floor programs share: the directory read with getdents64 into one large buffer,
// and the names of the job's pattern for the tree's shape (treenames.h: *.DOC, letter case
// ignored, or *) kept as offsets into it.
// A floor makes only the system calls that the job needs, and the reading has no allocation
// per entry: the kernel's part is what is timed.
#pragma once

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "treenames.h"

namespace floorlist {

constexpr size_t read_bytes_min = 1 << 20;   // room left for each getdents64 call

struct Listing {
  std::vector<char> records;       // the getdents64 records, back to back
  std::vector<size_t> names;       // offsets of the matching names within records
  const char* name(size_t i) const { return records.data() + names[i]; }
};

[[noreturn]] inline void fail(const char* program, const char* what, const char* subject) {
  fprintf(stderr, "%s: %s %s: %s\n", program, what, subject, strerror(errno));
  exit(1);
}

// Offsets, not pointers: the buffer grows while the directory is read.
inline void read_all(int directory, treenames::Shape shape, Listing& listing, const char* program) {
  size_t used = 0;
  for (;;) {
    if (listing.records.size() - used < read_bytes_min)
      listing.records.resize(std::max(2 * listing.records.size(), used + read_bytes_min));
    const ssize_t got = getdents64(directory, listing.records.data() + used,
                                   listing.records.size() - used);
    if (got < 0) fail(program, "cannot read", "the directory");
    if (got == 0) break;
    for (size_t at = used; at < used + size_t(got);) {
      const auto* record = reinterpret_cast<const dirent64*>(listing.records.data() + at);
      if (treenames::matches_job(shape, record->d_name))
        listing.names.push_back(at + offsetof(dirent64, d_name));
      at += record->d_reclen;
    }
    used += size_t(got);
  }
}

inline int open_directory(const char* path, const char* program) {
  const int directory = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) fail(program, "cannot open", path);
  return directory;
}

// The shape named by a floor's optional last argument; 8.3 when there is none.
inline bool take_shape(int argc, char** argv, int shape_at, treenames::Shape& shape) {
  shape = treenames::Shape::short_names;
  return argc == shape_at || (argc == shape_at + 1 && treenames::parse_shape(argv[shape_at], shape));
}

}  // namespace floorlist
