#include "run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace {

double now_seconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::vector<char*> argv_of(const std::string& program, const std::vector<std::string>& args,
                           std::vector<std::string>& storage) {
  storage.clear();
  storage.push_back(program);
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  return argv;
}

// In the child: environment, directory, then exec. Never returns.
[[noreturn]] void exec_child(const std::string& program, char** argv, const RunOptions& options) {
  for (const auto& name : options.unset_env) unsetenv(name.c_str());
  for (const auto& pair : options.set_env) putenv(strdup(pair.c_str()));
  if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
  execv(program.c_str(), argv);
  _exit(127);
}

int decode_status(int status, int* signal_number) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) *signal_number = WTERMSIG(status);
  return -1;
}

}  // namespace

RunResult run_program(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options) {
  int out_pipe[2], err_pipe[2], in_pipe[2];
  if (pipe(out_pipe) || pipe(err_pipe) || pipe(in_pipe)) throw std::runtime_error("pipe");
  std::vector<std::string> storage;
  auto argv = argv_of(program, args, storage);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    setsid();
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1], in_pipe[0], in_pipe[1]})
      close(fd);
    exec_child(program, argv.data(), options);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  close(in_pipe[0]);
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
  while (open_count > 0) {
    int wait_ms = static_cast<int>((deadline - now_seconds()) * 1000);
    if (wait_ms <= 0) {
      kill(pid, SIGKILL);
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
  waitpid(pid, &status, 0);
  result.exit_status = decode_status(status, &result.signal);
  return result;
}

PtyRun::PtyRun(const std::string& program, const std::vector<std::string>& args,
               const RunOptions& options, const std::string& stdout_file) {
  std::vector<std::string> storage;
  auto argv = argv_of(program, args, storage);
  pid_t pid = forkpty(&master_, nullptr, nullptr, nullptr);
  if (pid < 0) throw std::runtime_error("forkpty");
  if (pid == 0) {
    if (!stdout_file.empty()) {
      int fd = open(stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) _exit(125);
      dup2(fd, 1);
      close(fd);
    }
    int null_in = open("/dev/null", O_RDONLY);
    if (null_in >= 0) {
      dup2(null_in, 0);
      close(null_in);
    }
    exec_child(program, argv.data(), options);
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

void PtyRun::pump(double seconds) {
  pollfd fd = {master_, POLLIN, 0};
  if (poll(&fd, 1, static_cast<int>(seconds * 1000)) > 0) {
    char buffer[4096];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) seen_.append(buffer, static_cast<size_t>(n));
    else if (seconds > 0) usleep(static_cast<useconds_t>(seconds * 1e6 / 10));
  }
}

bool PtyRun::wait_for(const std::string& text, double seconds) {
  const double deadline = now_seconds() + seconds;
  while (seen_.find(text) == std::string::npos) {
    double left = deadline - now_seconds();
    if (left <= 0) return false;
    pump(left < 0.1 ? left : 0.1);
  }
  return true;
}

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
    pump(0.05);
  }
  while (true) {  // drain what is left on the terminal
    const std::size_t before = seen_.size();
    pump(0.02);
    if (seen_.size() == before) break;
  }
  return status_;
}
