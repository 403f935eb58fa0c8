// Processes that a test starts and ends itself: a program with a chosen standard output,
// waited for with a time limit, and a child running a loop of the test's own.
#ifndef TESTS_SUPPORT_CHILD_PROCESS_H
#define TESTS_SUPPORT_CHILD_PROCESS_H

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "run.h"

// Starts program in a session of its own, with standard input on /dev/null, standard
// output on stdout_fd and standard error on stderr_fd (-1: /dev/null); the signals that
// end a tool are at their default and unblocked, whatever the test runner left them at.
// Returns the pid.
pid_t start_program(const std::string& program, const std::vector<std::string>& args,
                    const RunOptions& options, int stdout_fd = -1, int stderr_fd = -1);

// Waits for pid to end; false (and the process killed) when seconds pass first.
bool wait_for_end(pid_t pid, double seconds, int* status);

// True when a process with this pid exists (a zombie counts) after seconds of waiting
// for it to go.
bool still_running(pid_t pid, double seconds);

// A child process that runs body and ends; SIGKILL ends it at the latest when this goes
// out of scope. body must bound itself in time as well.
class Forked {
 public:
  explicit Forked(const std::function<void()>& body);
  ~Forked() { stop(); }
  Forked(const Forked&) = delete;
  Forked& operator=(const Forked&) = delete;
  void stop();
  // Waits for the child to end by itself: its exit status, or -1.
  int wait();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};
#endif
