// Running the built programs from tests: plain runs with captured output, and runs
// on a pseudo-terminal that a test types keys into.
#ifndef TESTS_SUPPORT_RUN_H
#define TESTS_SUPPORT_RUN_H

#include <string>
#include <vector>

struct RunOptions {
  std::string cwd;                        // empty: the test's own
  std::vector<std::string> set_env;       // "NAME=value"
  std::vector<std::string> unset_env;     // "NAME"
  std::string input;                      // standard input; empty: /dev/null
  int timeout_seconds = 20;               // then the child is killed
};

struct RunResult {
  std::string out;        // standard output, every byte
  std::string err;        // standard error
  int exit_status = -1;   // the exit code, or -1 when a signal ended the child
  int signal = 0;
  bool timed_out = false;   // killed after timeout_seconds
};

// Runs program with args (argv[0] is program) in a new session, so it has no
// controlling terminal and a key read cannot wait.
RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options = {});

// Reads the monotonic clock, in seconds: what the time limits of the runs and waits are
// measured on.
double now_seconds();

// Text as a terminal (whose line discipline turns "\n" into CR LF) or a DOS program writes
// it: each "\n" as CR LF.
std::string crlf(const std::string& text);

// A child on a pseudo-terminal: its controlling terminal is the pty; its standard
// output is the pty too unless stdout_file names a file.
class PtyRun {
 public:
  PtyRun(const std::string& program, const std::vector<std::string>& args,
         const RunOptions& options = {}, const std::string& stdout_file = "");
  ~PtyRun();
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  // Reads from the terminal until text has been seen (true) or seconds pass (false).
  bool wait_for(const std::string& text, double seconds = 10);
  // True when nothing more arrives and the child is still running after seconds.
  bool stays_waiting(double seconds = 0.5);
  void type(const std::string& keys);
  // Waits for the child to end; the exit code, or -1.
  int finish(double seconds = 10);
  bool exited();
  const std::string& screen() const { return seen_; }

 private:
  void pump(double seconds);
  int master_ = -1;
  int pid_ = -1;
  int status_ = -1;
  bool reaped_ = false;
  std::string seen_;
};

#endif
