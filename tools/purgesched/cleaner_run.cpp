#include "cleaner_run.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <vector>

#include "cleaner_contract.h"
#include "shown.h"

volatile sig_atomic_t ending_signal = 0;

namespace {

// The cleaner's summary (cleaner_contract.h): "SUMMATION:", then the counts.
const char* const count_words[] = {requested_words, accessed_words, deleted_words};
constexpr int count_kinds = 3;
// A count of the summary has at most this many digits (the cleaner's are 32-bit).
constexpr size_t count_digits_max = 18;

// The cleaner's lines that tell what became of a file: on its standard output once it is
// gone (--verbose), or would go (a preview); on its standard error when a removal failed.
// Its warning for a directory on a noatime mount, "purgeold2: DIRECTORY" and the
// contract's end: a line that says noatime-ok gets it on every run, and it is no failure.
const std::string cleaner_start = "purgeold2: ";
const std::string failed_start = cleaner_start + deletion_failed_words + " \"";

bool starts_with(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

bool ends_with(const std::string& text, const char* end) {
  const size_t length = strlen(end);
  return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

// A field as a configuration line writes it: in double quotes when it holds a blank.
std::string as_field(const std::string& field) {
  return field.find_first_of(" \t") == std::string::npos ? field : "\"" + field + "\"";
}

// The digits of a count, at most count_digits_max of them.
long count_of(const std::string& digits) {
  long count = 0;
  for (char c : digits) count = count * 10 + (c - '0');
  return count;
}

std::string count_text(long count, const char* word) { return std::to_string(count) + " " + word; }

// "4 requested, 4 accessed, 3 old (1 removed, 1 kept, 1 failed)": the cleaner's counts, then
// what became of the old files. A preview removes none: "(preview: 2 to remove, 1 kept, 0 failed)".
std::string closing_counts(const LineReport& report) {
  const std::string gone = report.preview ? "preview: " + count_text(report.to_remove, "to remove")
                                          : count_text(report.removed, "removed");
  return count_text(report.requested, "requested") + ", " + count_text(report.accessed, "accessed") +
         ", " + count_text(report.old, "old") + " (" + gone + ", " + count_text(report.kept(), "kept") +
         ", " + count_text(report.failed, "failed") + ")";
}

// What the cleaner prints, one line per event, each named by its configuration line: the
// beeps go, blank lines go, the summary becomes one closing line with the counts. Each line
// of its standard error is a failure, but the note on a noatime mount.
class CleanerOutput {
 public:
  explicit CleanerOutput(LineReport* report)
      : report_(report), prefix_(line_name(report->line) + ": ") {}

  void translate_line(int fd, std::string text) {
    std::string line;
    for (char c : text)
      if (c != '\a') line += c;
    if (line.find_first_not_of(" \t") == std::string::npos) return;
    if (fd == 2) {
      if (starts_with(line, failed_start)) ++report_->failed;
      const bool note = starts_with(line, cleaner_start) && ends_with(line, unrecorded_access_end);
      write_line(2, prefix_ + line, note ? Priority::notice : Priority::warning);
      return;
    }
    if (line == summary_heading) {
      in_summary_ = true;
      return;
    }
    if (line == preview_line) {
      report_->preview = true;
      return;
    }
    if (in_summary_ && parse_count(line)) return;
    if (starts_with(line, deleted_lead)) ++report_->removed;
    if (starts_with(line, would_delete_lead)) ++report_->to_remove;
    write_line(1, prefix_ + line);
  }

  // The closing line: the directory and pattern, then the counts. A summary that is not
  // whole is written as it came, and then what the runner saw.
  void finish() {
    const LineReport& r = *report_;
    const std::string subject = prefix_ + as_field(r.line.directory) + " " + as_field(r.line.pattern) + ": ";
    report_->counted = true;
    for (const auto& count : counts_) report_->counted = report_->counted && !count.empty();
    if (r.counted) {
      report_->requested = count_of(counts_[0]);
      report_->accessed = count_of(counts_[1]);
      report_->old = count_of(counts_[2]);
      write_line(1, subject + closing_counts(r));
      return;
    }
    for (int kind = 0; kind < count_kinds; ++kind)
      if (!counts_[kind].empty()) write_line(1, prefix_ + counts_[kind] + count_words[kind]);
    if (r.preview) write_line(1, prefix_ + preview_line);
    const std::string gone = r.preview ? count_text(r.to_remove, "to remove") : count_text(r.removed, "removed");
    write_line(1, subject + gone + ", " + count_text(r.failed, "failed") + " (no whole summary from purgeold2)");
  }

 private:
  // Parses a summary count line, "     3 documents requested" or one of its two siblings,
  // into its count; false for any other line, or for a count given already.
  bool parse_count(const std::string& line) {
    const size_t digits = line.find_first_not_of(' ');
    const size_t after = line.find_first_not_of("0123456789", digits);
    if (digits == std::string::npos || after == digits || after == std::string::npos ||
        after - digits > count_digits_max)
      return false;
    for (int kind = 0; kind < count_kinds; ++kind) {
      if (line.compare(after, std::string::npos, count_words[kind]) == 0 && counts_[kind].empty()) {
        counts_[kind] = line.substr(digits, after - digits);
        return true;
      }
    }
    return false;
  }

  LineReport* report_;
  std::string prefix_;
  bool in_summary_ = false;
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

std::vector<char*> null_terminated_pointers(std::vector<std::string>& strings) {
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
  std::vector<char*> argv = null_terminated_pointers(arguments);
  std::vector<char*> envp = null_terminated_pointers(environment);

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

// How many failed calls in a row (ppoll, or read on a pipe) the relay retries before it
// gives up: a failure that passes loses nothing of the report, one that stays would spin.
constexpr int relay_failures_max = 3;

// The cleaner's two pipes, read to their ends line by line. A read that gives nothing
// while bytes wait in the pipe is a failure like an error, not the pipe's end: the report
// goes on after it, and the first failure is the line's reason.
class Relay {
 public:
  Relay(int out_fd, int err_fd, CleanerOutput* output)
      : fds_{{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}}, output_(output) {}

  // "" when both pipes were read to their ends; otherwise the first failure, as the line's
  // reason. A signal that asks the runner to end is passed on to child once, and the
  // reading goes on until the cleaner is done. The ending signals come in only while ppoll waits, so
  // that one that comes after the check still wakes it.
  std::string run(pid_t child) {
    sigset_t ending, waiting;
    sigemptyset(&ending);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signal_number);
    sigprocmask(SIG_BLOCK, &ending, &waiting);
    bool signal_passed = false;
    while (open_pipes_ > 0 && failures_in_a_row_ < relay_failures_max) {
      if (ending_signal != 0 && !signal_passed) {
        kill(child, ending_signal);
        signal_passed = true;
      }
      if (ppoll(fds_, 2, nullptr, &waiting) < 0) {
        if (errno != EINTR) failed(std::string("ppoll: ") + strerror(errno));
        continue;
      }
      for (int i = 0; i < 2; ++i)
        if (fds_[i].fd >= 0 && fds_[i].revents != 0) read_pipe(i);
    }
    sigprocmask(SIG_SETMASK, &waiting, nullptr);
    for (int i = 0; i < 2; ++i)
      if (fds_[i].fd >= 0) end_pipe(i);
    return reason_;
  }

 private:
  void read_pipe(int i) {
    char buffer[4096];
    const ssize_t got = read(fds_[i].fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno != EINTR && errno != EAGAIN) failed(std::string("read: ") + strerror(errno));
      return;
    }
    if (got == 0) {
      int waiting = 0;
      if (ioctl(fds_[i].fd, FIONREAD, &waiting) == 0 && waiting > 0)
        failed("read gave nothing while " + std::to_string(waiting) + " bytes were waiting");
      else end_pipe(i);
      return;
    }
    failures_in_a_row_ = 0;
    pending_[i].append(buffer, static_cast<size_t>(got));
    size_t end;
    while ((end = pending_[i].find('\n')) != std::string::npos) {
      output_->translate_line(i + 1, pending_[i].substr(0, end));
      pending_[i].erase(0, end + 1);
    }
  }

  // The pipe's last line, even without its line end; it is read no more.
  void end_pipe(int i) {
    if (!pending_[i].empty()) output_->translate_line(i + 1, pending_[i]);
    pending_[i].clear();
    fds_[i].fd = -1;
    --open_pipes_;
  }

  void failed(const std::string& why) {
    if (reason_.empty()) reason_ = "cannot read purgeold2's output: " + why;
    ++failures_in_a_row_;
  }

  pollfd fds_[2];
  CleanerOutput* output_;
  std::string pending_[2];
  int open_pipes_ = 2;
  int failures_in_a_row_ = 0;
  std::string reason_;
};

// The child's wait status, or -1 with errno set.
int wait_for(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
    if (ending_signal != 0) kill(child, ending_signal);
  }
  return status;
}

// A clock for a line's duration: a failed read of it is kept, for the metrics to tell.
class Stopwatch {
 public:
  Stopwatch() {
    if (clock_gettime(CLOCK_MONOTONIC, &start_) != 0) error_ = errno;
  }

  void stop(LineReport* report) const {
    timespec end;
    if (error_ == 0 && clock_gettime(CLOCK_MONOTONIC, &end) == 0) {
      report->duration_seconds = static_cast<double>(end.tv_sec - start_.tv_sec) +
                                 static_cast<double>(end.tv_nsec - start_.tv_nsec) / 1e9;
      return;
    }
    report->clock_error = error_ != 0 ? error_ : errno;
  }

 private:
  timespec start_{};
  int error_ = 0;
};

// The run of the cleaner once it has been started: its report read and relayed, the
// closing line written, its end waited for. True when it ended with status 0 and its
// report was read whole; the runner's reasons otherwise go to standard error.
bool relay_run(pid_t child, int out_fd, int err_fd, LineReport* report) {
  const std::string prefix = line_name(report->line) + ": ";
  CleanerOutput output(report);
  const std::string relay_failure = Relay(out_fd, err_fd, &output).run(child);
  // Closed before the wait: a cleaner whose report is read no more fails its writes and ends.
  close(out_fd);
  close(err_fd);
  const int status = wait_for(child);
  const int wait_error = errno;
  output.finish();
  if (!relay_failure.empty()) write_line(2, prefix + relay_failure);
  if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return relay_failure.empty();
  if (status < 0) write_line(2, prefix + "purgeold2 could not be waited for: " + strerror(wait_error));
  else if (WIFSIGNALED(status))
    write_line(2, prefix + "purgeold2 was ended by signal " + std::to_string(WTERMSIG(status)));
  else write_line(2, prefix + "purgeold2 ended with status " + std::to_string(WEXITSTATUS(status)));
  return false;
}

// Starts the cleaner and relays its run; true as relay_run.
bool run_once(const std::string& cleaner, const std::vector<std::string>& arguments, LineReport* report) {
  const std::string prefix = line_name(report->line) + ": ";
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
  return relay_run(child, out_pipe[0], err_pipe[0], report);
}

}  // namespace

std::string line_name(const PurgeLine& line) {
  return line.file + ":" + std::to_string(line.line_number);
}

LineReport run_cleaner(const std::string& cleaner, const PurgeLine& line, bool dry_run) {
  std::vector<std::string> arguments = {"purgeold2"};
  if (dry_run || line.preview) arguments.emplace_back(dry_run_option);
  arguments.insert(arguments.end(), {verbose_option, line.directory, line.pattern, line.maxdays});
  LineReport report;
  report.line = line;
  const Stopwatch stopwatch;
  report.succeeded = run_once(cleaner, arguments, &report);
  stopwatch.stop(&report);
  return report;
}
