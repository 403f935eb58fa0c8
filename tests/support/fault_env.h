// The environment of the fault and attack tests: a current directory holding the listed
// folder d, files of chosen ages in it, the tools run plainly or under fault_exec (which
// sets faults inside the child), and a stand-in interpreter that writes chosen listing
// bytes and then changes the files.
#ifndef TESTS_SUPPORT_FAULT_ENV_H
#define TESTS_SUPPORT_FAULT_ENV_H

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "files.h"
#include "run.h"
#include "tool_run.h"

const std::string fault_exec = FAULT_EXEC_PATH;
constexpr time_t day = 86400;
const time_t now = time(nullptr);
const time_t long_ago = now - 60 * day;   // well before a 30-day cut-off

// A test that runs the tool as nobody (fault_exec --unprivileged), or gives an entry to
// nobody, so that modes bind it as they do not bind root, needs root itself; without it,
// it is skipped with this reason.
inline bool runs_as_root() { return geteuid() == 0; }
constexpr char needs_root_for_nobody[] =
    "needs root: the tool runs as nobody (setuid, chown), where root would be let through";

// Every entry below root, as paths relative to it, symbolic links not followed.
inline std::set<std::string> everything_under(const std::string& root) {
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    found.insert(std::filesystem::relative(entry.path(), root).string());
  return found;
}

class FaultTest : public ::testing::Test {
 protected:
  FaultTest() {
    std::filesystem::create_directory(d);
    options.cwd = dir.path();
    options.set_env = {"TZ=UTC0"};
    options.unset_env = {"COMSPEC"};
  }

  std::string in_d(const std::string& name) const { return d + "/" + name; }

  void add_old(const std::string& name) { add_file(in_d(name), long_ago); }
  void add_new(const std::string& name) { add_file(in_d(name), now); }

  // The tool, plainly or under fault_exec with the given faults.
  RunResult run_tool(const std::string& tool, std::vector<std::string> args,
                     const std::vector<std::string>& faults = {}) {
    if (faults.empty()) return run_program(tool, args, options);
    std::vector<std::string> wrapped = faults;
    wrapped.push_back(tool);
    wrapped.insert(wrapped.end(), args.begin(), args.end());
    return run_program(fault_exec, wrapped, options);
  }
  RunResult clean(const std::string& pattern, const std::vector<std::string>& faults = {}) {
    return run_tool(purgeold2, {d, pattern, "30"}, faults);
  }
  RunResult check(const std::string& pattern, const std::vector<std::string>& faults = {}) {
    return run_tool(datechk2, {d, pattern}, faults);
  }

  std::vector<std::string> left() const { return list_dir(d); }
  std::string command(const std::string& pattern, const char* listing = "__OLDWRK.DOC") const {
    return "DIR /b " + d + "\\" + pattern + " > " + listing;
  }
  std::string error_line(const std::string& name) const {
    return "\a\aError accessing \"" + d + "\\" + name + "\"\n";
  }

  // A stand-in interpreter named by COMSPEC: it writes listing_bytes to the listing file,
  // then runs the shell commands in then (in the current directory, d as $d) and ends well.
  void use_interpreter(const std::string& listing_bytes, const std::string& then = "") {
    write_file(dir / "listing.bytes", listing_bytes);
    const std::string script = dir / "fakecmd";
    write_file(script, "#!/bin/sh\n"
                       "d='" + d + "'\n"
                       "out=${2##*> }\n"
                       "cat '" + (dir / "listing.bytes") + "' > \"$out\"\n" +
                       then + "\nexit 0\n");
    chmod(script.c_str(), 0755);
    options.unset_env.clear();
    options.set_env.push_back("COMSPEC=" + script);
  }

  TempDir dir;
  const std::string d = dir / "d";
  RunOptions options;
};

#endif
