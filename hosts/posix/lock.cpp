// DosLockCurrentDirectory and DosUnlockCurrentDirectory: flock(2) on the current directory
// itself. No lock file: one in the directory would be a name that whoever may write the
// directory could put a link, a FIFO or a file of their own at, or hold for good. Only a
// process that can open the directory for reading can hold its lock; flock's lock goes
// with the process's open descriptor, so it ends with the process, however that ends, and
// a program that the process starts (the descriptor is closed on exec) holds none of it.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include "errorcode.h"
#include "os2.h"

namespace {

constexpr long poll_step_ms = 10;   // how often a wait with a timeout tries again

int lock_fd = -1;

long milliseconds_since(const timespec& start) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

APIRET lock_failure(int error_number) {
  return host_failure(ERROR_ACCESS_DENIED, error_number);
}

// flock with LOCK_NB until it is taken or timeout_ms have passed; a signal's interruption
// is no failure.
APIRET lock_within(int fd, ULONG timeout_ms) {
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return NO_ERROR;
    if (errno != EWOULDBLOCK && errno != EINTR) return lock_failure(errno);
    if (milliseconds_since(start) >= static_cast<long>(timeout_ms)) return ERROR_TIMEOUT;
    const timespec pause = {0, poll_step_ms * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

APIRET lock_for_good(int fd) {
  while (flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) return lock_failure(errno);
  return NO_ERROR;
}

}  // namespace

APIRET DosLockCurrentDirectory(ULONG timeout) {
  if (lock_fd < 0) {
    const int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return lock_failure(errno);
    lock_fd = fd;
  }
  return timeout == SEM_INDEFINITE_WAIT ? lock_for_good(lock_fd) : lock_within(lock_fd, timeout);
}

// Closing the descriptor lets the lock go.
APIRET DosUnlockCurrentDirectory() {
  if (lock_fd < 0) return ERROR_INVALID_HANDLE;
  const int fd = lock_fd;
  lock_fd = -1;
  return close(fd) == 0 || errno == EINTR ? NO_ERROR : host_failure(ERROR_INVALID_HANDLE, errno);
}
