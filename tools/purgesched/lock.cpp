#include "lock.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/file.h>

#include "cleaner_run.h"
#include "shown.h"

namespace {

// How often a waiting run tries the lock again. The wait sleeps in ppoll, which lets the
// ending signals in only while it sleeps, so one that comes between two tries still ends
// the wait at once; a blocking flock could miss one that came just before it.
constexpr long wait_step_ms = 50;

bool lock_failed(const std::string& path, const std::string& why) {
  write_line(2, "dirkeep-purge: work directory " + path + ": " + why);
  return false;
}

std::string other_run(const std::string& path) {
  return "dirkeep-purge: another dirkeep-purge is running in " + path;
}

// Tries the lock until it is taken, a signal asks this run to end, or a call fails.
bool wait_for_lock(int fd, const std::string& path) {
  sigset_t ending, waiting;
  sigemptyset(&ending);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signal_number);
  sigprocmask(SIG_BLOCK, &ending, &waiting);
  const timespec step = {0, wait_step_ms * 1000 * 1000};
  std::string failure;
  bool taken = false;
  while (!taken && failure.empty() && ending_signal == 0) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) taken = true;
    else if (errno != EWOULDBLOCK && errno != EINTR) failure = std::string("cannot lock it: ") + strerror(errno);
    else if (ppoll(nullptr, 0, &step, &waiting) < 0 && errno != EINTR)
      failure = std::string("cannot wait for its lock: ppoll: ") + strerror(errno);
  }
  sigprocmask(SIG_SETMASK, &waiting, nullptr);
  if (!failure.empty()) return lock_failed(path, failure);
  return taken;
}

}  // namespace

bool lock_work_dir(int fd, const std::string& path, bool wait, bool* told) {
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  if (errno != EWOULDBLOCK) return lock_failed(path, std::string("cannot lock it: ") + strerror(errno));
  if (!wait) {
    write_line(2, other_run(path) + " (--no-wait: nothing was cleaned)");
    return false;
  }
  if (!*told) write_line(2, other_run(path) + "; waiting for it to end", Priority::notice);
  *told = true;
  return wait_for_lock(fd, path);
}
