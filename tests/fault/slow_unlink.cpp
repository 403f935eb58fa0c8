// Preloaded into a tool by fault_exec --slow-unlink, it stands in for the C library's
// unlinkat and write:
//   FAULT_UNLINK_MS    every unlinkat waits this many milliseconds before it is made;
//   FAULT_UNLINK_LOG   each unlinkat (its path) and each write to standard output
//                      ("(standard output)") is a line of this file, in the order begun;
//                      the first unlinkat begun while another is under way is
//                      preceded by the line "(two at once)";
//   FAULT_UNLINK_TERM  the unlinkat of this number (from 1) sends the process SIGTERM as
//                      it begins, then goes on as the others do.
// Everything here is safe in a signal handler, where a tool deletes its listing file.
// The programs that the tool starts run without it.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace {

int log_fd = -1;
long delay_ms = 0;
long term_at = 0;
std::atomic<long> unlinks_begun{0};
std::atomic<int> unlinks_under_way{0};
std::atomic<bool> overlap_told{false};

long number_from(const char* name) {
  const char* value = getenv(name);
  return value != nullptr ? strtol(value, nullptr, 10) : 0;
}

__attribute__((constructor)) void take_settings() {
  const char* log_path = getenv("FAULT_UNLINK_LOG");
  if (log_path != nullptr)
    log_fd = static_cast<int>(
        syscall(SYS_openat, AT_FDCWD, log_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
  delay_ms = number_from("FAULT_UNLINK_MS");
  term_at = number_from("FAULT_UNLINK_TERM");
  unsetenv("LD_PRELOAD");
}

// One write per line, so that the lines of two threads never mix.
void log_line(const char* text) {
  if (log_fd < 0) return;
  char line[4096];
  size_t length = strlen(text);
  if (length > sizeof line - 1) length = sizeof line - 1;
  memcpy(line, text, length);
  line[length] = '\n';
  syscall(SYS_write, log_fd, line, length + 1);
}

}  // namespace

extern "C" int unlinkat(int directory, const char* path, int flags) {
  if (unlinks_under_way.fetch_add(1) > 0 && !overlap_told.exchange(true)) log_line("(two at once)");
  log_line(path);
  if (unlinks_begun.fetch_add(1) + 1 == term_at) kill(getpid(), SIGTERM);
  const timespec delay = {delay_ms / 1000, (delay_ms % 1000) * 1000 * 1000};
  nanosleep(&delay, nullptr);
  const int result = static_cast<int>(syscall(SYS_unlinkat, directory, path, flags));
  unlinks_under_way.fetch_sub(1);
  return result;
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  if (fd == STDOUT_FILENO) log_line("(standard output)");
  return syscall(SYS_write, fd, bytes, count);
}
