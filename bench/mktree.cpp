// mktree DIR N [SHAPE]: makes DIR holding N empty files under the names of the tree's shape
// (treenames.h: 8.3, the default, or long). Every odd-numbered file is old: last access 60
// days back and last write an hour before that, so that its three stamps (birth now) all
// differ and the cleaner's 30 days have passed. Every even-numbered file is new: its three
// stamps are the moment it was made.
// mktree --refill DIR N [SHAPE]: the same, DIR made when missing, otherwise only the files
// missing from it made: after a purge (which left the new half as it was), the tree is
// whole again for half the work of making it anew, and at 1,000,000 entries a fifth of the
// time of removing it and making it again.
// mktree --names SHAPE N old|new: prints the names of the old or the new files of such a
// tree, a line each, in the order of their numbers; makes nothing.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "treenames.h"

namespace {

constexpr time_t seconds_per_day = 86400;
constexpr time_t old_access_age = 60 * seconds_per_day;
constexpr time_t write_before_access = 3600;

int fail(const char* what, const char* subject) {
  fprintf(stderr, "mktree: %s %s: %s\n", what, subject, strerror(errno));
  return 1;
}

int usage() {
  fprintf(stderr, "usage: mktree [--refill] DIR N [8.3|long]\n       mktree --names 8.3|long N old|new\n");
  return 2;
}

bool take_count(const char* text, long& count) {
  char* end = nullptr;
  count = strtol(text, &end, 10);
  if (*text != '\0' && *end == '\0' && count >= 0 && count <= treenames::files_max) return true;
  fprintf(stderr, "mktree: N must be 0 to %ld\n", treenames::files_max);
  return false;
}

// A file already there is left as it is when refilling: nothing in a bench run writes to
// the tree's files or their stamps, so a file there is as it was made.
bool make_file(int directory, const char* name, bool old, time_t now, bool refill) {
  const int fd = openat(directory, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return refill && errno == EEXIST;
  bool made = true;
  if (old) {
    const timespec stamps[2] = {{now - old_access_age, 0},
                                {now - old_access_age - write_before_access, 0}};
    made = futimens(fd, stamps) == 0;
  }
  return close(fd) == 0 && made;
}

// The floors tell an old file from its name alone; a name that would mislead them is a
// fault of the names, found here rather than as a floor's wrong count.
bool name_tells_age(treenames::Shape shape, const char* name, bool old) {
  if (treenames::made_old(shape, name) == old && treenames::matches_job(shape, name)) return true;
  fprintf(stderr, "mktree: the name %s does not tell that its file is %s\n", name, old ? "old" : "new");
  return false;
}

int print_names(treenames::Shape shape, long count, bool old) {
  char name[treenames::name_bytes];
  for (long i = old ? 1 : 2; i <= count; i += 2) {
    treenames::name_of(shape, i, name);
    printf("%s\n", name);
  }
  return fflush(stdout) == 0 ? 0 : fail("cannot write", "the names");
}

int make_tree(const char* path, treenames::Shape shape, long count, bool refill) {
  if (mkdir(path, 0755) != 0 && !(refill && errno == EEXIST)) return fail("cannot make", path);
  const int directory = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return fail("cannot open", path);
  const time_t now = time(nullptr);
  char name[treenames::name_bytes];
  for (long i = 1; i <= count; ++i) {
    const bool old = i % 2 == 1;
    treenames::name_of(shape, i, name);
    if (!name_tells_age(shape, name, old)) return 1;
    if (!make_file(directory, name, old, now, refill)) return fail("cannot make", name);
  }
  close(directory);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  treenames::Shape shape = treenames::Shape::short_names;
  long count = 0;
  if (argc == 5 && strcmp(argv[1], "--names") == 0) {
    const bool old = strcmp(argv[4], "old") == 0;
    if (!treenames::parse_shape(argv[2], shape) || (!old && strcmp(argv[4], "new") != 0))
      return usage();
    return take_count(argv[3], count) ? print_names(shape, count, old) : 2;
  }
  const bool refill = argc >= 2 && strcmp(argv[1], "--refill") == 0;
  const int first = refill ? 2 : 1;   // DIR's place
  if (argc != first + 2 && argc != first + 3) return usage();
  if (argc == first + 3 && !treenames::parse_shape(argv[first + 2], shape)) return usage();
  if (!take_count(argv[first + 1], count)) return 2;
  return make_tree(argv[first], shape, count, refill);
}
