/*
 * Prepares settings, paths and argument lists for Windows programs under Wine and runs them,
 * either to the end through run_program or in a forked child that a test can act on meanwhile. The
 * launched function starts nothing: it returns the words for a run whose program is launch.exe. A
 * background run begins in the constructor, and finish and the destructor share pid_ and reaped_
 * to settle who collects the child. The polling helpers let a test wait for a file or find a
 * Windows program's process.
 */
#include "wine.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "files.h"

std::string wine_unavailable() {
  if (access(WINE_PATH, X_OK) == 0) return "";
  return std::string("Wine is not installed (") + WINE_PATH +
         "): scripts/install-deps installs Debian's wine and wine64";
}

std::string windows_path(const std::string& unix_path) {
  // An absolute path is expected: /tmp/a becomes Z:\tmp\a.
  std::string path = "Z:" + unix_path;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

RunOptions wine_options(const std::string& cwd, const std::string& tz) {
  RunOptions options;
  options.cwd = cwd;
  options.set_env = {"WINEPREFIX=" WINE_PREFIX, "WINEDEBUG=-all",
                     "WINEDLLOVERRIDES=mscoree,mshtml=", "TZ=" + tz};
  options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY", "COMSPEC", "DIRKEEP_PREVIEW"};
  options.timeout_seconds = 30;
  return options;
}

RunResult run_windows(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options) {
  std::vector<std::string> wine_args = {program};
  wine_args.insert(wine_args.end(), args.begin(), args.end());
  return run_program(WINE_PATH, wine_args, options);
}

std::vector<std::string> launched(const std::vector<std::string>& windows_env,
                                  const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> launch_args = windows_env;
  // launch.exe takes the words before this one as NAME=VALUE settings. The args after the program
  // pass unchanged, so a path among them must already be in Windows form.
  launch_args.push_back("--");
  launch_args.push_back(windows_path(program));
  launch_args.insert(launch_args.end(), args.begin(), args.end());
  return launch_args;
}

BackgroundRun::BackgroundRun(const std::vector<std::string>& wine_args, const RunOptions& options,
                             const std::string& stdout_file) {
  std::vector<std::string> storage = {WINE_PATH};
  storage.insert(storage.end(), wine_args.begin(), wine_args.end());
  // The pointers lead into storage, which must not change until execv has used them.
  std::vector<char*> argv;
  for (auto& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  int closed_pipe[2] = {-1, -1};
  if (stdout_file.empty() && pipe(closed_pipe) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    setsid();
    const int in = open("/dev/null", O_RDONLY);
    const int out = stdout_file.empty() ? closed_pipe[1]
                                        : open(stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("/dev/null", O_WRONLY);
    // _exit skips the exit handlers and buffered output copied from the test process; finish
    // reports 126 for a failed setup and 127 for a failed execv.
    if (in < 0 || out < 0 || err < 0) _exit(126);
    if (closed_pipe[0] >= 0) close(closed_pipe[0]);   // the reader is gone before the start
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Unsetting comes first, so a name in both lists ends up set.
    for (const auto& name : options.unset_env) unsetenv(name.c_str());
    for (const auto& pair : options.set_env) putenv(strdup(pair.c_str()));
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    execv(WINE_PATH, argv.data());
    _exit(127);
  }
  // A read end left open here would still count as a reader, and the child's writes would not
  // fail.
  if (closed_pipe[0] >= 0) {
    close(closed_pipe[0]);
    close(closed_pipe[1]);
  }
}

BackgroundRun::~BackgroundRun() {
  // Once reaped, the number may belong to another process, so it must not be signalled.
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

int BackgroundRun::finish(double seconds) {
  const double deadline = now_seconds() + seconds;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) != pid_) {
    if (now_seconds() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      reaped_ = true;
      return -1;
    }
    usleep(20000);
  }
  reaped_ = true;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Wine gives each Windows program's Linux process its Windows command line as arguments.
pid_t find_windows_process(const std::string& program_text, const std::string& other_text) {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return -1;
  pid_t found = -1;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(atoi(entry->d_name));
    // Names such as "self" give 0 and are passed over.
    if (pid <= 0) continue;
    std::ifstream in("/proc/" + std::string(entry->d_name) + "/cmdline", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string line = text.str();
    // The arguments are separated by zero bytes, not blanks, so other_text has to lie within one
    // argument.
    if (line.rfind(program_text, 0) == 0 && line.find(other_text) != std::string::npos) {
      found = pid;
      break;
    }
  }
  closedir(proc);
  return found;
}

bool wait_for_file(const std::string& path, double seconds) {
  const double deadline = now_seconds() + seconds;
  while (!exists(path)) {
    if (now_seconds() > deadline) return false;
    usleep(20000);
  }
  return true;
}
