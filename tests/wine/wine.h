// Running the Windows programs under Wine: the shared session's environment, Windows paths
// for the test's files (Wine's drive Z: is the Linux root), runs of a program with variables
// of its Windows environment set, and runs in the background that a test acts on meanwhile.
#ifndef TESTS_WINE_WINE_H
#define TESTS_WINE_WINE_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "run.h"

const std::string datechk2_exe = WINDOWS_PROGRAMS_DIR "/datechk2.exe";
const std::string purgeold2_exe = WINDOWS_PROGRAMS_DIR "/purgeold2.exe";
// Helpers of the tests' own, built by the cross compiler beside the test.
const std::string standin_exe = WINE_HELPERS_DIR "/standin.exe";
const std::string launch_exe = WINE_HELPERS_DIR "/launch.exe";

// Why the Wine tests cannot run here, or "" when they can.
std::string wine_unavailable();

// Z:\ and the path with backslashes.
std::string windows_path(const std::string& unix_path);

// The session's variables (WINEPREFIX, no debug output, no display, no prompt to install
// Mono or Gecko), TZ, and the working directory.
RunOptions wine_options(const std::string& cwd, const std::string& tz = "UTC0");

// program (a Linux path to a .exe) with args under Wine.
RunResult run_windows(const std::string& program, const std::vector<std::string>& args,
                      const RunOptions& options);

// The same through launch.exe, with windows_env ("NAME=value") set in the program's own
// Windows environment: Wine takes COMSPEC, among others, from its registry for a program
// started from Linux.
std::vector<std::string> launched(const std::vector<std::string>& windows_env,
                                  const std::string& program, const std::vector<std::string>& args);

// A run in the background: wine with wine_args, its standard output into stdout_file (or a
// pipe whose reader has gone, when stdout_file is empty), standard input /dev/null, in a
// session of its own. The destructor kills what is still running.
class BackgroundRun {
 public:
  BackgroundRun(const std::vector<std::string>& wine_args, const RunOptions& options,
                const std::string& stdout_file);
  ~BackgroundRun();
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;
  // The exit code once it has ended, -1 after a signal or when it is still running after
  // seconds (it is killed then).
  int finish(double seconds = 30);

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

// The Linux process of the running Windows program whose command line holds both texts;
// -1 when there is none.
pid_t find_windows_process(const std::string& program_text, const std::string& other_text);

// Waits until path exists; false after seconds.
bool wait_for_file(const std::string& path, double seconds = 20);

#endif
