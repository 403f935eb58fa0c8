// mktree DIR N: makes DIR holding N empty files F0000001.DOC ... with 8.3 names. Every
// odd-numbered file is old: last access 60 days back and last write an hour before that,
// so that its three stamps (birth now) all differ and the cleaner's 30 days have passed.
// Every even-numbered file is new: its three stamps are the moment it was made.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr long files_max = 9999999;          // seven digits in an 8.3 name
constexpr time_t seconds_per_day = 86400;
constexpr time_t old_access_age = 60 * seconds_per_day;
constexpr time_t write_before_access = 3600;

int fail(const char* what, const char* subject) {
  fprintf(stderr, "mktree: %s %s: %s\n", what, subject, strerror(errno));
  return 1;
}

bool make_file(int directory, const char* name, bool old, time_t now) {
  const int fd = openat(directory, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool made = true;
  if (old) {
    const timespec stamps[2] = {{now - old_access_age, 0},
                                {now - old_access_age - write_before_access, 0}};
    made = futimens(fd, stamps) == 0;
  }
  return close(fd) == 0 && made;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: mktree DIR N\n");
    return 2;
  }
  char* end = nullptr;
  const long count = strtol(argv[2], &end, 10);
  if (*argv[2] == '\0' || *end != '\0' || count < 0 || count > files_max) {
    fprintf(stderr, "mktree: N must be 0 to %ld\n", files_max);
    return 2;
  }
  if (mkdir(argv[1], 0755) != 0) return fail("cannot make", argv[1]);
  const int directory = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return fail("cannot open", argv[1]);
  const time_t now = time(nullptr);
  char name[16];
  for (long i = 1; i <= count; ++i) {
    snprintf(name, sizeof name, "F%07ld.DOC", i);
    if (!make_file(directory, name, i % 2 == 1, now)) return fail("cannot make", name);
  }
  close(directory);
  return 0;
}
