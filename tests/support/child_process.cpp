/*
 * Starts child processes for tests and collects them with waitpid, so that no wait on them is left
 * open-ended without a kill. start_program forks and execs a program whose pid the caller then
 * hands to wait_for_end, while Forked runs a function in a child and keeps its pid until stop or
 * wait has reaped it.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

pid_t start_program(const std::string& program, const std::vector<std::string>& args,
                    const RunOptions& options, int stdout_fd, int stderr_fd) {
  std::vector<std::string> storage = {program};
  storage.insert(storage.end(), args.begin(), args.end());
  // These pointers refer into storage, which must therefore be complete before they are taken.
  std::vector<char*> argv;
  for (auto& arg : storage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;

  setsid();
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) signal(signal_number, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const int null_fd = open("/dev/null", O_RDWR);
  if (null_fd < 0) _exit(126);
  dup2(null_fd, 0);
  dup2(stdout_fd >= 0 ? stdout_fd : null_fd, 1);
  dup2(stderr_fd >= 0 ? stderr_fd : null_fd, 2);
  close_range(3, ~0U, 0);   // the test's own pipe ends above all: a reader kept here never goes
  for (const auto& name : options.unset_env) unsetenv(name.c_str());
  // putenv keeps the pointer itself, hence the copy; coming after the unsets, a name in both lists
  // ends up set.
  for (const auto& pair : options.set_env) putenv(strdup(pair.c_str()));
  if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
  execv(program.c_str(), argv.data());
  _exit(127);
}

bool wait_for_end(pid_t pid, double seconds, int* status) {
  const double deadline = now_seconds() + seconds;
  while (true) {
    const pid_t ended = waitpid(pid, status, WNOHANG);
    if (ended == pid) return true;
    // ECHILD, for instance, ends the wait at once, with nothing killed.
    if (ended < 0 && errno != EINTR) return false;
    if (now_seconds() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, status, 0);
      return false;
    }
    usleep(5 * 1000);
  }
}

bool still_running(pid_t pid, double seconds) {
  const double deadline = now_seconds() + seconds;
  // Only ESRCH means gone; EPERM still proves that the process exists.
  while (kill(pid, 0) == 0 || errno != ESRCH) {
    if (now_seconds() > deadline) return true;
    usleep(10 * 1000);
  }
  return false;
}

Forked::Forked(const std::function<void()>& body) {
  pid_ = fork();
  if (pid_ == 0) {
    body();
    // _exit keeps the child from running the parent's exit handlers or flushing its copied stdio
    // buffers.
    _exit(0);
  }
}

void Forked::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

int Forked::wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // Once reaped, the pid may be reused, so forgetting it keeps stop from killing a stranger.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
