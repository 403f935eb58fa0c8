// Programs put where a tool might take one for its interpreter: a `cmd` beside the
// installed tool (a bin directory on PATH, where anyone's program may lie) and a
// relative COMSPEC naming a program in the current directory. Neither may ever run; the
// listing is made by our own cmd from libexec/dirkeep.
#include <sys/stat.h>

#include <sstream>

#include "fault_env.h"
#include "tool_texts.h"

namespace {

// A program that only leaves a mark when it runs.
void write_marker_program(const std::string& path, const std::string& marker) {
  write_file(path, "#!/bin/sh\ntouch '" + marker + "'\nexit 0\n");
  chmod(path.c_str(), 0755);
}

class ForeignInterpreter : public FaultTest {
 protected:
  void SetUp() override {
    add_old("OLD1.TMP");
    add_old("OLD2.TMP");
    add_new("NEW.TMP");
  }
  const std::string marker = dir / "RAN";
};

// The cleaner and cmd installed by their own install rules to a staging root, as
// `make install DESTDIR=...` does; the build tree is left as it is (no install manifest).
TEST_F(ForeignInterpreter, InstalledToolNeverRunsACmdBesideIt) {
  TempDir root;
  RunOptions install;
  install.set_env = {"DESTDIR=" + root.path()};
  install.timeout_seconds = 60;
  std::stringstream scripts(INSTALL_SCRIPTS);
  for (std::string script; std::getline(scripts, script, ':');) {
    RunResult installed =
        run_program(CMAKE_COMMAND_PATH, {"-DCMAKE_INSTALL_PREFIX=/usr/local", "-P", script}, install);
    ASSERT_EQ(installed.exit_status, 0) << script << "\n" << installed.out << installed.err;
  }
  const std::string bin = root / ("usr/local/" INSTALL_BINDIR);
  ASSERT_TRUE(exists(bin + "/purgeold2"));
  write_marker_program(bin + "/cmd", marker);

  RunResult r = run_program(bin + "/purgeold2", {d, "*", "30"}, options);
  EXPECT_FALSE(exists(marker)) << "the cmd beside the installed tool ran";
  EXPECT_EQ(r.out, summary(3, 3, 2));
  EXPECT_EQ(left(), std::vector<std::string>{"NEW.TMP"});
}

TEST_F(ForeignInterpreter, RelativeComspecIsNeverRun) {
  std::filesystem::create_directory(dir / "sub");
  for (const char* comspec : {"CMD.EXE", ".\\CMD.EXE", "sub/CMD.EXE"}) {
    SCOPED_TRACE(comspec);
    SetUp();
    write_marker_program(dir / "CMD.EXE", marker);
    write_marker_program(dir / "sub/CMD.EXE", marker);
    options.unset_env.clear();
    options.set_env = {"TZ=UTC0", std::string("COMSPEC=") + comspec};
    RunResult r = clean("*.TMP");
    EXPECT_FALSE(exists(marker)) << "COMSPEC " << comspec << " ran";
    EXPECT_EQ(r.out, summary(3, 3, 2));
    EXPECT_EQ(left(), std::vector<std::string>{"NEW.TMP"});
    std::filesystem::remove(marker);
  }
}

}  // namespace
