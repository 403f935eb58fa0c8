// host_locate_interpreter, run in a probe copied into a folder laid out as a build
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
  static std::string found(const std::string& program, const std::string& name) {
    return "rc=0\nprogram=" + program + "\nname=" + name + "\n";
  }
  TempDir dir_;
  std::string root_;
};

RunOptions with_comspec(const std::string& value) {
  RunOptions options;
  options.set_env = {"COMSPEC=" + value};
  return options;
}

RunOptions without_comspec() {
  RunOptions options;
  options.unset_env = {"COMSPEC"};
  return options;
}

TEST_F(LocateInterpreter, ComspecNamingAnExistingFileIsTaken) {
  write_file(root_ + "/shell", "");   // need not be executable: starting it will tell
  make_program(root_ + "/bin/cmd");
  EXPECT_EQ(locate(with_comspec(root_ + "/shell")), found(root_ + "/shell", root_ + "/shell"));
  std::string backslashed = root_ + "/shell";
  for (auto& c : backslashed)
    if (c == '/') c = '\\';
  EXPECT_EQ(locate(with_comspec(backslashed)), found(root_ + "/shell", backslashed));
}

TEST_F(LocateInterpreter, OtherwiseOurCmdBesideTheExecutable) {
  make_program(root_ + "/bin/cmd");
  make_program(root_ + "/bin/" INTERPRETER_LIBEXEC_FROM_BIN "/cmd");
  const std::string beside = found(root_ + "/bin/cmd", "cmd.exe");
  EXPECT_EQ(locate(without_comspec()), beside);
  EXPECT_EQ(locate(with_comspec(root_)), beside) << "a directory";
  EXPECT_EQ(locate(with_comspec(root_ + "/missing")), beside);
  EXPECT_EQ(locate(with_comspec("C:\\OS2\\CMD.EXE")), beside);
  EXPECT_EQ(locate(with_comspec("")), beside);
}

TEST_F(LocateInterpreter, ThenInTheInstallsLibexecFolder) {
  const std::string installed = root_ + "/bin/" INTERPRETER_LIBEXEC_FROM_BIN "/cmd";
  make_program(installed);
  EXPECT_EQ(locate(without_comspec()), found(installed, "cmd.exe"));
  make_program(root_ + "/bin/cmd", 0644);   // not executable: passed over
  EXPECT_EQ(locate(without_comspec()), found(installed, "cmd.exe"));
}

TEST_F(LocateInterpreter, NeverTheCurrentDirectoryNorPath) {
  mkdir((root_ + "/bin/cmd").c_str(), 0755);   // a directory by that name is no program
  make_program(root_ + "/work/cmd");
  make_program(root_ + "/work/cmd.exe");
  RunOptions options = without_comspec();
  options.cwd = root_ + "/work";
  options.set_env = {"PATH=" + root_ + "/work"};
  EXPECT_EQ(locate(options), "rc=2\n");
}

TEST_F(LocateInterpreter, RefusesABufferTooSmall) {
  make_program(root_ + "/bin/cmd");
  const std::string program = root_ + "/bin/cmd";
  EXPECT_EQ(locate(without_comspec(), {std::to_string(program.size())}), "rc=111\n");
  EXPECT_EQ(locate(without_comspec(), {std::to_string(program.size() + 1)}),
            found(program, "cmd.exe"));
}

}  // namespace
