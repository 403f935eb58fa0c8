/*
 * Starts programs for tests and collects what they print and how they end. Both kinds of run first
 * build a ChildStart, which holds the arguments, environment and directory in the form exec needs.
 * run_program then spawns the child on three pipes and reads until both outputs close or the time
 * is up. PtyRun forks the child onto a pseudo-terminal and returns at once; its waiting methods
 * read the terminal through pump into seen_, and exited collects the child's status once for the
 * others to use.
 */
#include "run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

// Setting the wall clock cannot move a deadline measured on this clock; the value means something
// only as a difference from another reading.
double now_seconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

namespace {

std::vector<char*> argv_of(const std::string& program, const std::vector<std::string>& args,
                           std::vector<std::string>& storage) {
  storage.clear();
  storage.push_back(program);
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // Pointers are taken only once storage is complete, since a later push_back could move the
  // strings and leave argv dangling.
  for (auto& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  return argv;
}

std::string name_of(const std::string& entry) {
  // An entry without '=' is returned whole, as find gives npos; "TZ=UTC0" gives "TZ".
  return entry.substr(0, entry.find('='));
}

// The child's environment: this process's, without the names unset or set, then those set.
// It is made in this process, so that a child started by forkpty allocates nothing before
// its exec.
std::vector<std::string> environment_of(const RunOptions& options) {
  std::vector<std::string> names = options.unset_env;
  for (const auto& pair : options.set_env) names.push_back(name_of(pair));
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    bool replaced = false;
    for (const auto& name : names) replaced = replaced || name == name_of(*entry);
    if (!replaced) environment.push_back(*entry);
  }
  environment.insert(environment.end(), options.set_env.begin(), options.set_env.end());
  return environment;
}

// argv and envp point into the strings of argv_storage and environment. Moving the struct keeps
// those strings where they are, but a copy would still point into the original, so pass it by
// reference.
struct ChildStart {
  std::vector<std::string> argv_storage;
  std::vector<char*> argv;
  std::vector<std::string> environment;
  std::vector<char*> envp;
  std::string cwd;
};

ChildStart child_start(const std::string& program, const std::vector<std::string>& args,
                       const RunOptions& options) {
  ChildStart start;
  start.argv = argv_of(program, args, start.argv_storage);
  start.environment = environment_of(options);
  for (auto& entry : start.environment) start.envp.push_back(entry.data());
  start.envp.push_back(nullptr);
  start.cwd = options.cwd;
  return start;
}

// In a child of forkpty: directory, then exec. Never returns.
[[noreturn]] void exec_child(const std::string& program, const ChildStart& start) {
  // _exit skips the exit handlers and stdio buffers inherited from the test process, which would
  // otherwise run or be flushed a second time. Status 126 means the directory failed, 127 the
  // exec.
  if (!start.cwd.empty() && chdir(start.cwd.c_str()) != 0) _exit(126);
  execve(program.c_str(), start.argv.data(), start.envp.data());
  _exit(127);
}

// The child in a new session, with in, out and err as its standard input, output and error;
// -1 when it cannot be started. posix_spawn copies nothing of this process, as fork copies
// the page tables: a test with much memory, or one that starts programs from several
// threads, starts them as cheaply, and its child never waits on a lock held at the fork.
pid_t spawn_child(const std::string& program, const ChildStart& start, int in, int out, int err) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) throw std::runtime_error("posix_spawn");
  if (posix_spawnattr_init(&attributes) != 0) throw std::runtime_error("posix_spawn");
  // The pipe ends are close-on-exec, but the copies that dup2 makes on 0, 1 and 2 are not, so only
  // those survive into the program.
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  // A directory that cannot be entered makes the spawn itself fail, so run_program reports 127
  // here, where a PtyRun child ends with 126.
  if (!start.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, start.cwd.c_str());
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes,
                                  start.argv.data(), start.envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Exit code 3 gives 3 and leaves signal_number alone; death by SIGKILL gives -1 and sets it to 9.
int decode_status(int status, int* signal_number) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) *signal_number = WTERMSIG(status);
  return -1;
}

}  // namespace

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options) {
  // Close-on-exec: a child that another thread starts meanwhile must not hold them open.
  int out_pipe[2], err_pipe[2], in_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) || pipe2(err_pipe, O_CLOEXEC) || pipe2(in_pipe, O_CLOEXEC))
    throw std::runtime_error("pipe");
  const ChildStart start = child_start(program, args, options);

  const pid_t pid = spawn_child(program, start, in_pipe[0], out_pipe[1], err_pipe[1]);
  // The parent must drop its copies of the child's ends: while it held a write end open, the reads
  // below would never see end of file.
  close(out_pipe[1]);
  close(err_pipe[1]);
  close(in_pipe[0]);
  if (pid < 0) {   // ended as a child whose exec fails
    for (int fd : {out_pipe[0], err_pipe[0], in_pipe[1]}) close(fd);
    RunResult not_started;
    not_started.exit_status = 127;
    return not_started;
  }
  if (!options.input.empty()) {
    ssize_t ignored = write(in_pipe[1], options.input.data(), options.input.size());
    (void)ignored;
  }
  close(in_pipe[1]);

  RunResult result;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = 2;
  const double deadline = now_seconds() + options.timeout_seconds;
  // The loop ends when both outputs reach end of file, not when the child exits. A background
  // program that inherited an output keeps the run going until it closes it or the deadline
  // passes.
  while (open_count > 0) {
    int wait_ms = static_cast<int>((deadline - now_seconds()) * 1000);
    if (wait_ms <= 0) {
      // POSIX_SPAWN_SETSID made the child leader of its own process group, so its pid also names
      // the group, and the minus sign addresses all its members.
      kill(-pid, SIGKILL);   // the child's session: the programs it started go too
      kill(pid, SIGKILL);
      result.timed_out = true;
      break;
    }
    if (poll(fds, 2, wait_ms) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  for (auto& fd : fds)
    if (fd.fd >= 0) close(fd.fd);
  int status = 0;
  // Reached after a timeout too, so that no zombie stays. If the child had already exited and only
  // its output was held open, timed_out comes with the child's own exit code.
  waitpid(pid, &status, 0);
  result.exit_status = decode_status(status, &result.signal);
  return result;
}

PtyRun::PtyRun(const std::string& program, const std::vector<std::string>& args,
               const RunOptions& options, const std::string& stdout_file) {
  const ChildStart start = child_start(program, args, options);
  pid_t pid = forkpty(&master_, nullptr, nullptr, nullptr);
  if (pid < 0) throw std::runtime_error("forkpty");
  if (pid == 0) {
    if (!stdout_file.empty()) {
      int fd = open(stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) _exit(125);
      dup2(fd, 1);
      close(fd);
    }
    // Standard input is taken off the terminal, so a program reading descriptor 0 meets end of
    // file; typed keys reach it only if it reads the terminal itself.
    int null_in = open("/dev/null", O_RDONLY);
    if (null_in >= 0) {
      dup2(null_in, 0);
      close(null_in);
    }
    exec_child(program, start);
  }
  pid_ = pid;
}

PtyRun::~PtyRun() {
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

// Makes at most one read of 4096 bytes. Once the child's side is closed, poll returns at once with
// nothing to read, so the pump sleeps a tenth of its time, 5 ms for 0.05 s, to keep callers' loops
// from spinning.
void PtyRun::pump(double seconds) {
  pollfd fd = {master_, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(seconds * 1000)) > 0) {
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) seen_.append(buffer, static_cast<size_t>(n));
    else if (seconds > 0) usleep(static_cast<useconds_t>(seconds * 1e6 / 10));
  }
}

// Searches everything seen since the start, so text that already appeared succeeds at once; a
// second showing of the same prompt cannot be awaited this way.
bool PtyRun::wait_for(const std::string& text, double seconds) {
  const double deadline = now_seconds() + seconds;
  while (seen_.find(text) == std::string::npos) {
    double left = deadline - now_seconds();
    if (left <= 0) return false;
    pump(left < 0.1 ? left : 0.1);
  }
  return true;
}

// waitpid may succeed only once per child. After that the pid can belong to another process, so
// reaped_ keeps the destructor from killing it.
bool PtyRun::exited() {
  if (reaped_) return true;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    reaped_ = true;
    int ignored = 0;
    status_ = decode_status(status, &ignored);
  }
  return reaped_;
}

bool PtyRun::stays_waiting(double seconds) {
  const std::size_t before = seen_.size();
  const double deadline = now_seconds() + seconds;
  while (now_seconds() < deadline) pump(0.05);
  return seen_.size() == before && !exited();
}

void PtyRun::type(const std::string& keys) {
  ssize_t ignored = write(master_, keys.data(), keys.size());
  (void)ignored;
}

int PtyRun::finish(double seconds) {
  const double deadline = now_seconds() + seconds;
  while (!exited()) {
    if (now_seconds() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      reaped_ = true;
      return -1;
    }
    // Reading while waiting keeps a child with much output from blocking on a full terminal
    // buffer.
    pump(0.05);
  }
  while (true) {  // drain what is left on the terminal
    const std::size_t before = seen_.size();
    pump(0.02);
    if (seen_.size() == before) break;
  }
  return status_;
}

// A '\r' already present is kept, so "a\r\n" becomes "a\r\r\n".
std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}
