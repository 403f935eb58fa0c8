#include "cleaner_run.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "shown.h"

volatile sig_atomic_t ending_signal = 0;

namespace {

// The cleaner's last line in a preview, and its summary: "SUMMATION:", then the counts.
constexpr char preview_line[] = "No listed file was deleted: this run was a preview.";
constexpr char summary_heading[] = "SUMMATION:";
const char* const count_words[] = {" documents requested", " documents accessed",
                                   " documents deleted"};
constexpr int count_kinds = 3;

// What the cleaner prints, one line per event: the beeps go, blank lines go, the summary
// becomes one closing line with the three counts.
class CleanerOutput {
 public:
  explicit CleanerOutput(const std::string& directory) : prefix_(directory + ": ") {}

  void take_line(int fd, std::string text) {
    std::string line;
    for (char c : text)
      if (c != '\a') line += c;
    if (line.find_first_not_of(" \t") == std::string::npos) return;
    if (fd == 2) {
      write_line(2, prefix_ + line);
      return;
    }
    if (line == summary_heading) {
      in_summary_ = true;
      return;
    }
    if (line == preview_line) {
      preview_ = true;
      return;
    }
    if (in_summary_ && take_count(line)) return;
    write_line(1, prefix_ + line);
  }

  // The closing line, or what came of the summary as it came when it is not whole.
  void finish() {
    bool whole = true;
    for (const auto& count : counts_) whole = whole && !count.empty();
    if (whole) {
      write_line(1, prefix_ + counts_[0] + " requested, " + counts_[1] + " accessed, " +
                        counts_[2] + " deleted" + (preview_ ? " (preview: none deleted)" : ""));
      return;
    }
    for (int kind = 0; kind < count_kinds; ++kind)
      if (!counts_[kind].empty()) write_line(1, prefix_ + counts_[kind] + count_words[kind]);
    if (preview_) write_line(1, prefix_ + preview_line);
  }

 private:
  // "     3 documents requested" and its two siblings.
  bool take_count(const std::string& line) {
    const size_t digits = line.find_first_not_of(' ');
    const size_t after = line.find_first_not_of("0123456789", digits);
    if (digits == std::string::npos || after == digits || after == std::string::npos) return false;
    for (int kind = 0; kind < count_kinds; ++kind) {
      if (line.compare(after, std::string::npos, count_words[kind]) == 0 && counts_[kind].empty()) {
        counts_[kind] = line.substr(digits, after - digits);
        return true;
      }
    }
    return false;
  }

  std::string prefix_;
  bool in_summary_ = false;
  bool preview_ = false;
  std::string counts_[count_kinds];
};

// The cleaner's environment: no COMSPEC (it would name another interpreter), no locale
// or variable of the caller's but the zone, and the preview switch when the caller set it.
std::vector<std::string> cleaner_environment() {
  std::vector<std::string> environment = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LANG=C.UTF-8"};
  for (const char* name : {"TZ", "DIRKEEP_PREVIEW"}) {
    const char* value = getenv(name);
    if (value != nullptr) environment.push_back(std::string(name) + "=" + value);
  }
  return environment;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (auto& s : strings) result.push_back(&s[0]);
  result.push_back(nullptr);
  return result;
}

// Starts the cleaner with standard input on /dev/null and its output on two pipes; the
// signals this process ignores or catches are at their defaults in it. 0 or an errno value.
int start_cleaner(const std::string& cleaner, std::vector<std::string> arguments, int out_fd,
                  int err_fd, pid_t* child) {
  std::vector<std::string> environment = cleaner_environment();
  std::vector<char*> argv = pointers(arguments);
  std::vector<char*> envp = pointers(environment);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int signal_number : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal_number);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  const int spawned = posix_spawn(child, cleaner.c_str(), &actions, &attributes, argv.data(),
                                  envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return spawned;
}

// Reads both pipes to their ends, line by line; a signal that asks the runner to end is
// passed on to the cleaner once, and the reading goes on until the cleaner is done.
void relay_output(int out_fd, int err_fd, pid_t child, CleanerOutput* output) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string pending[2];
  bool signal_passed = false;
  int open_pipes = 2;
  // The ending signals come in only while ppoll waits, so that one that comes after the
  // check below still wakes it.
  sigset_t ending, waiting;
  sigemptyset(&ending);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signal_number);
  sigprocmask(SIG_BLOCK, &ending, &waiting);
  while (open_pipes > 0) {
    if (ending_signal != 0 && !signal_passed) {
      kill(child, ending_signal);
      signal_passed = true;
    }
    if (ppoll(fds, 2, nullptr, &waiting) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (!pending[i].empty()) output->take_line(i + 1, pending[i]);
        pending[i].clear();
        fds[i].fd = -1;
        --open_pipes;
        continue;
      }
      pending[i].append(buffer, static_cast<size_t>(got));
      size_t end;
      while ((end = pending[i].find('\n')) != std::string::npos) {
        output->take_line(i + 1, pending[i].substr(0, end));
        pending[i].erase(0, end + 1);
      }
    }
  }
  sigprocmask(SIG_SETMASK, &waiting, nullptr);
}

int wait_for(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
    if (ending_signal != 0) kill(child, ending_signal);
  }
  return status;
}

}  // namespace

bool run_cleaner(const std::string& cleaner, const PurgeLine& line, bool dry_run) {
  const std::string prefix = line.directory + ": ";
  std::vector<std::string> arguments = {"purgeold2"};
  if (dry_run || line.preview) arguments.emplace_back("--dry-run");
  arguments.insert(arguments.end(), {"--verbose", line.directory, line.pattern, line.maxdays});

  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0) {
    write_line(2, prefix + "cannot run " + cleaner + ": " + strerror(errno));
    return false;
  }
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    write_line(2, prefix + "cannot run " + cleaner + ": " + strerror(errno));
    close(out_pipe[0]);
    close(out_pipe[1]);
    return false;
  }
  pid_t child = 0;
  const int spawn_error = start_cleaner(cleaner, arguments, out_pipe[1], err_pipe[1], &child);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawn_error != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    write_line(2, prefix + "cannot run " + cleaner + ": " + strerror(spawn_error));
    return false;
  }
  CleanerOutput output(line.directory);
  relay_output(out_pipe[0], err_pipe[0], child, &output);
  close(out_pipe[0]);
  close(err_pipe[0]);
  const int status = wait_for(child);
  output.finish();
  if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  if (status < 0) write_line(2, prefix + "purgeold2 could not be waited for");
  else if (WIFSIGNALED(status))
    write_line(2, prefix + "purgeold2 was ended by signal " + std::to_string(WTERMSIG(status)));
  else write_line(2, prefix + "purgeold2 ended with status " + std::to_string(WEXITSTATUS(status)));
  return false;
}
