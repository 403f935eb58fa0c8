// What the attack tests share: processes that the test starts and ends itself (a tool
// with a chosen standard output, a child running a loop of the test's own), and
// throwaway users for attacks that need a second account on the machine.
#ifndef TESTS_ATTACK_ATTACK_H
#define TESTS_ATTACK_ATTACK_H

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "run.h"

const std::string as_user = AS_USER_PATH;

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

// A user added for one test and removed again when this goes out of scope. made() is
// false, with the reason, where no user can be added (not root, no useradd).
class ThrowawayUser {
 public:
  explicit ThrowawayUser(const std::string& role);
  ~ThrowawayUser();
  ThrowawayUser(const ThrowawayUser&) = delete;
  ThrowawayUser& operator=(const ThrowawayUser&) = delete;
  bool made() const { return made_; }
  const std::string& why_not() const { return why_not_; }
  const std::string& name() const { return name_; }
  uid_t uid() const { return uid_; }
  gid_t gid() const { return gid_; }
  // Makes the calling process this user, no supplementary groups; false on failure.
  bool become() const;
  // Whether this user may pass through path and, with write, also create entries in it.
  bool reaches(const std::string& path, bool write) const;

 private:
  std::string name_;
  std::string why_not_;
  bool added_ = false;   // useradd succeeded: userdel at the end
  bool made_ = false;    // and the user can be taken on
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

#endif
