// Preloaded into the checker (LD_PRELOAD) by the tests of its reads ahead, it stands in
// for the C library's statx, unlinkat and write:
//   STAMP_PROBE_STATX_MS  every statx waits this many milliseconds before it is made;
//   STAMP_PROBE_LOG       the first line of this file is "main TID", the process's own
//                         thread; then each statx is two lines, "begun TID NAME" before its
//                         wait and "ended TID NAME" once made, and each unlinkat is
//                         "unlinkat NAME", and each write to standard output "write
//                         BYTES", in the order they happen;
//   STAMP_PROBE_TERM_AT   the statx of this number (from 1, in the order begun) sends the
//                         process SIGTERM as it begins, then goes on as the others do;
//   STAMP_PROBE_HOLD      the first write to standard output waits until this file exists
//                         (20 seconds at most), after it has written its byte count to
//                         this file's name with ".held" added.
// Everything here is safe in a signal handler, where the checker deletes its listing file.
// The programs that the checker starts run without it.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "plain_digits.h"

namespace {

int log_fd = -1;
long statx_ms = 0;
long term_at = 0;
std::atomic<long> statx_begun{0};
char hold_path[4096];
char held_path[4096 + 8];
std::atomic<bool> first_write_made{false};

void sleep_ms(long ms) {
  const timespec pause = {ms / 1000, (ms % 1000) * 1000 * 1000};
  nanosleep(&pause, nullptr);
}

// One write per line, so that the lines of two threads never mix.
void log_line(const char* what, bool with_thread, const char* name) {
  if (log_fd < 0) return;
  char line[4096];
  size_t length = strlen(what);
  memcpy(line, what, length);
  if (with_thread) {
    line[length++] = ' ';
    length += put_number(line + length, static_cast<long>(syscall(SYS_gettid)));
  }
  line[length++] = ' ';
  const size_t name_length = strnlen(name, sizeof line - length - 1);
  memcpy(line + length, name, name_length);
  length += name_length;
  line[length++] = '\n';
  syscall(SYS_write, log_fd, line, length);
}

void hold_first_write(size_t count) {
  if (hold_path[0] == '\0' || first_write_made.exchange(true)) return;
  char text[24];
  const size_t length = put_number(text, static_cast<long>(count));
  const int fd = static_cast<int>(
      syscall(SYS_openat, AT_FDCWD, held_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  syscall(SYS_write, fd, text, length);
  syscall(SYS_close, fd);
  struct stat status;
  for (int waited = 0; waited < 2000 && syscall(SYS_newfstatat, AT_FDCWD, hold_path, &status, 0) != 0;
       ++waited)
    sleep_ms(10);
}

__attribute__((constructor)) void take_settings() {
  const char* log_path = getenv("STAMP_PROBE_LOG");
  if (log_path != nullptr)
    log_fd = static_cast<int>(
        syscall(SYS_openat, AT_FDCWD, log_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
  log_line("main", true, "");
  const char* ms = getenv("STAMP_PROBE_STATX_MS");
  statx_ms = ms != nullptr ? strtol(ms, nullptr, 10) : 0;
  const char* term = getenv("STAMP_PROBE_TERM_AT");
  term_at = term != nullptr ? strtol(term, nullptr, 10) : 0;
  const char* hold = getenv("STAMP_PROBE_HOLD");
  if (hold != nullptr && strlen(hold) < sizeof hold_path) {
    memcpy(hold_path, hold, strlen(hold) + 1);
    memcpy(held_path, hold, strlen(hold));
    memcpy(held_path + strlen(hold), ".held", sizeof ".held");
  }
  unsetenv("LD_PRELOAD");
}

}  // namespace

extern "C" int statx(int directory, const char* path, int flags, unsigned int mask,
                     struct statx* status) {
  log_line("begun", true, path);
  if (statx_begun.fetch_add(1) + 1 == term_at) kill(getpid(), SIGTERM);
  sleep_ms(statx_ms);
  const int result = static_cast<int>(syscall(SYS_statx, directory, path, flags, mask, status));
  const int error_number = errno;
  log_line("ended", true, path);
  errno = error_number;
  return result;
}

extern "C" int unlinkat(int directory, const char* path, int flags) {
  log_line("unlinkat", false, path);
  return static_cast<int>(syscall(SYS_unlinkat, directory, path, flags));
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  if (fd == STDOUT_FILENO) {
    char text[24];
    text[put_number(text, static_cast<long>(count))] = '\0';
    log_line("write", false, text);
    hold_first_write(count);
  }
  return syscall(SYS_write, fd, bytes, count);
}
