// purefloor DIR NAMES: the kernel's bound for the purge's deletions, the floor that nothing
// doing the job can pass. NAMES holds the names of the files to delete, a line each in the
// order to delete them in: the old half of the bench tree, which bench/run writes from the
// tree's construction (mktree --names, sorted by name) before the timings. So the floor
// reads no directory and no stamp; it reads that one file and unlinks each name relative to
// DIR from two threads, which take the names in turn (two is what the directory's lock
// allows, bench/README.md). The names are formed beforehand because forming and sorting
// them here would take some 5 % of the deletions' own time at 1,000,000 entries.
#include <sys/stat.h>

#include <thread>

#include "floorlist.h"

namespace {

constexpr const char* program = "purefloor";

struct Names {
  std::vector<char> text;             // the file, each line end made a NUL
  std::vector<const char*> starts;    // each name's first byte
};

void read_names(const char* path, Names& names) {
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  struct stat status;
  if (file < 0 || fstat(file, &status) != 0) floorlist::fail(program, "cannot open", path);
  names.text.resize(size_t(status.st_size) + 1);
  size_t used = 0;
  for (ssize_t got; used < size_t(status.st_size); used += size_t(got))
    if ((got = read(file, names.text.data() + used, size_t(status.st_size) - used)) <= 0)
      floorlist::fail(program, "cannot read", path);
  close(file);
  names.text[used] = '\n';
  for (char *at = names.text.data(), *end = at + used; at < end;) {
    char* line_end = static_cast<char*>(memchr(at, '\n', size_t(end - at) + 1));
    *line_end = '\0';
    if (line_end > at) names.starts.push_back(at);
    at = line_end + 1;
  }
}

void unlink_every(int directory, const Names& names, size_t first, size_t step) {
  for (size_t i = first; i < names.starts.size(); i += step)
    if (unlinkat(directory, names.starts[i], 0) != 0) floorlist::fail(program, "cannot unlink", names.starts[i]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s DIR NAMES\n", program);
    return 2;
  }
  const int directory = floorlist::open_directory(argv[1], program);
  Names names;
  read_names(argv[2], names);
  std::thread second(unlink_every, directory, std::cref(names), 1, 2);
  unlink_every(directory, names, 0, 2);
  second.join();
  return 0;
}
