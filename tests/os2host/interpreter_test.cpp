// DosQueryCommandInterpreter, run in a probe copied into a folder laid out as a build
// tree or an install, since where the executable lies is what it searches from.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "files.h"
#include "run.h"

namespace {

class LocateInterpreter : public ::testing::Test {
 protected:
  void SetUp() override {
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(dir_.path().c_str(), resolved), nullptr);
    root_ = resolved;
    mkdir((root_ + "/bin").c_str(), 0755);
    std::filesystem::copy_file(LOCATE_PROBE_PATH, root_ + "/bin/probe");
    chmod((root_ + "/bin/probe").c_str(), 0755);
  }
  std::string locate(const RunOptions& options, const std::vector<std::string>& args = {}) {
    const RunResult run = run_program(root_ + "/bin/probe", args, options);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    return run.out;
  }
  void make_program(const std::string& path, mode_t mode = 0755) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    write_file(path, "#!/bin/sh\n");
    chmod(path.c_str(), mode);
  }
  static std::string found(const std::string& program) { return "rc=0\nprogram=" + program + "\n"; }
  std::string installed() const { return root_ + "/bin/" INTERPRETER_LIBEXEC_FROM_BIN "/cmd"; }
  TempDir dir_;
  std::string root_;
};

// Our cmd is found at ../libexec/dirkeep/cmd from the executable and nowhere else: not
// beside it (a bin directory is on PATH, and anyone's program may lie there), not in the
// current directory, not along PATH, whatever COMSPEC says (the tool judges that).
TEST_F(LocateInterpreter, OnlyOurCmdInTheLibexecFolder) {
  make_program(root_ + "/bin/cmd");
  make_program(root_ + "/work/cmd");
  make_program(root_ + "/work/cmd.exe");
  RunOptions options;
  options.cwd = root_ + "/work";
  options.set_env = {"PATH=" + root_ + "/work:" + root_ + "/bin", "COMSPEC=" + root_ + "/bin/cmd"};
  EXPECT_EQ(locate(options), "rc=2\n");
  make_program(installed(), 0644);   // not executable: no program
  EXPECT_EQ(locate(options), "rc=2\n");
  chmod(installed().c_str(), 0755);
  EXPECT_EQ(locate(options), found(installed()));
}

TEST_F(LocateInterpreter, ADirectoryByThatNameIsNoProgram) {
  std::filesystem::create_directories(installed());
  EXPECT_EQ(locate({}), "rc=2\n");
}

TEST_F(LocateInterpreter, RefusesABufferTooSmall) {
  make_program(installed());
  // The path as the probe sees it: through the folder that the ".." names.
  const std::string program = root_ + "/bin/" INTERPRETER_LIBEXEC_FROM_BIN "/cmd";
  EXPECT_EQ(locate({}, {std::to_string(program.size())}), "rc=111\n");
  EXPECT_EQ(locate({}, {std::to_string(program.size() + 1)}), found(program));
}

}  // namespace
