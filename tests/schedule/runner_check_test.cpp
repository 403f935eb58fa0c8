// dirkeep-purge --check: every file and line judged as a run judges them, and each line's
// directory as well, with nothing run; one line when all is valid, every problem otherwise.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files.h"
#include "mount.h"
#include "run.h"
#include "schedule_fixture.h"

namespace {

RunResult check(const std::string& config, RunOptions options = {}) {
  return run_program(runner, {"--check", "--config", config}, options);
}

TEST_F(Schedule, CheckCountsTheLinesAndFilesOfAValidConfiguration) {
  const std::string a = tree("a", {{"OLD.LOG", true}});
  const std::string b = tree("b", {});
  ASSERT_EQ(symlink(b.c_str(), (root / "b-link").c_str()), 0);
  write_conf(conf(), "# two lines\n" + a + " *.LOG 3\n" + root / "b-link" + " * 9 preview\n");
  write_conf(drop_ins() + "/10-b.conf", b + " *.TMP 1\n");
  write_conf(drop_ins() + "/20-none.conf", "# nothing here yet\n");
  RunResult result = check(conf());
  EXPECT_EQ(result.out, "3 lines in 3 files, all valid\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_TRUE(exists(a + "/OLD.LOG"));

  // One of each, and no drop-in folder at all.
  std::filesystem::remove_all(drop_ins());
  write_conf(conf(), "\"" + root.path() + "\\a\" *.LOG 3\n");   // '\' separates, as for the cleaner
  result = check(conf());
  EXPECT_EQ(result.out, "1 line in 1 file, all valid\n");
  EXPECT_EQ(result.exit_status, 0);
}

// Every problem of every file, in the order of the files and their lines, in the words a
// run uses; and the directories, which a run leaves to each line's own run.
TEST_F(Schedule, CheckNamesEveryProblemAndRunsNothing) {
  const std::string a = tree("a", {{"OLD.LOG", true}});
  write_file(root / "plain", "");
  ASSERT_EQ(symlink((root / "gone").c_str(), (root / "dangling").c_str()), 0);
  const std::string missing = root / "missing";
  const std::vector<ConfLine> cases = {
      {a + " *.LOG 3", ""},
      {missing + " *.LOG 3", "the directory \"" + missing + "\" does not exist"},
      {"\"" + root.path() + "\\missing\" * 1", "the directory \"" + root.path() + "\\missing\" does not exist"},
      {root / "plain" + " * 1", "the directory \"" + root / "plain" + "\" is not a directory"},
      {root / "dangling" + " * 1", "the directory \"" + root / "dangling" + "\" does not exist"},
      {a + "/OLD.LOG/x * 1", "the directory \"" + a + "/OLD.LOG/x\" does not exist"},
      {"relative * 1", "the directory \"relative\" is not absolute"},
      {a + " *.LOG 3O", "maxdays \"3O\" holds a character that is not a digit"},
  };
  std::string expected_err = write_conf_lines(cases);
  write_conf(drop_ins() + "/10-open.conf", a + " *.TMP 1\n");
  chmod((drop_ins() + "/10-open.conf").c_str(), 0666);
  write_conf(drop_ins() + "/20-more.conf", "\n" + missing + "/sub * 1\n");
  expected_err += "dirkeep-purge: " + drop_ins() + "/10-open.conf: mode 0666 lets its group or others write it\n";
  expected_err += drop_ins() + "/20-more.conf:2: the directory \"" + missing + "/sub\" does not exist\n";

  const RunResult result = check(conf());
  EXPECT_EQ(result.err, expected_err);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(exists(a + "/OLD.LOG"));
  EXPECT_FALSE(exists(work()));

  // A run of the same lines, the refusals aside, runs the others and fails the one whose
  // directory is missing.
  write_conf(conf(), a + " *.LOG 3\n" + missing + " *.LOG 3\n");
  std::filesystem::remove_all(drop_ins());
  const RunResult ran = run();
  EXPECT_EQ(ran.exit_status, 1);
  EXPECT_FALSE(exists(a + "/OLD.LOG"));
  EXPECT_NE(ran.err.find(conf() + ":2: purgeold2 ended with status 1\n"), std::string::npos) << ran.err;
}

// The check's lines follow the runner's terminal rule: a name on a terminal as its locale
// reads it, in a pipe as UTF-8 without controls.
TEST_F(Schedule, CheckNamesFollowTheTerminalsLocale) {
  const std::string missing = root / "F\xC3\x9B\xC2\x9B";
  write_conf(conf(), missing + " * 1\n");
  auto problem = [&](const char* shown) {
    return conf() + ":1: the directory \"" + root / "F" + shown + "\" does not exist\n";
  };
  RunOptions options;
  options.set_env = {"LC_ALL=C"};
  PtyRun terminal(runner, {"--check", "--config", conf()}, options);
  EXPECT_EQ(terminal.finish(), 1);
  EXPECT_EQ(terminal.screen(), crlf(problem("\xC3??")));
  EXPECT_EQ(check(conf(), options).err, problem("\xC3\x9B?"));
}

// The noatime rule, with and without the line's word, as a run has it.
TEST_F(Schedule, CheckJudgesTheNoatimeRule) {
  const std::string n = root / "noatime";
  mkdir(n.c_str(), 0755);
  TmpfsMount noatime(n, AccessMode::noatime);
  if (!noatime.made()) GTEST_SKIP() << noatime.why_not();
  write_conf(conf(), n + " *.LOG 30\n" + n + " *.LOG 30 noatime-ok\n");
  RunResult result = check(conf());
  EXPECT_EQ(result.err, conf() + ":1: the directory \"" + n +
                            "\" is on a file system mounted noatime: last access is not recorded"
                            " there, so files in use look old (noatime-ok after maxdays runs it"
                            " all the same)\n");
  EXPECT_EQ(result.exit_status, 1);
  write_conf(conf(), n + " *.LOG 30 noatime-ok\n");
  result = check(conf());
  EXPECT_EQ(result.out, "1 line in 1 file, all valid\n");
  EXPECT_EQ(result.exit_status, 0);
}

TEST(Options, CheckTakesNoOptionButConfig) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--check", "--dry-run"}, {"--no-wait", "--check"},
        {"--check", "--work-dir", "/tmp"}}) {
    const RunResult result = run_program(runner, args);
    EXPECT_EQ(result.err, "dirkeep-purge: --check takes no option but --config"
                          " (dirkeep-purge --help shows the usage)\n");
    EXPECT_EQ(result.exit_status, 8);
  }
  const RunResult result = run_program(runner, {"--check", "--check"});
  EXPECT_EQ(result.err, "dirkeep-purge: --check given twice (dirkeep-purge --help shows the usage)\n");
}

}  // namespace
