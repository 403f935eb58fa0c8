// purgeold2 on a tmpfs of the test's own. Mounted noatime, it names the directory in one
// warning line on standard error before its pass, and otherwise runs as on any directory:
// the same deletions, standard output byte for byte, the same status. Mounted with a mode
// that records the last access, it says nothing; the checker, which deletes nothing, never
// warns. Without root the mount is refused, and the tests are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "mount.h"
#include "tool_run.h"
#include "tool_texts.h"

namespace {

constexpr time_t day = 86400;
constexpr char csi = '\x9b';   // no part of a UTF-8 sequence: a terminal gets '?'

std::string warning(const std::string& directory) {
  return "purgeold2: " + directory +
         " is on a file system mounted noatime: last access is not recorded there, so files in"
         " use look old\n";
}

class NoatimeTest : public ::testing::Test {
 protected:
  NoatimeTest() {
    options.cwd = dir.path();
    options.set_env = {"TZ=UTC0", "LC_ALL=C.UTF-8"};
    options.unset_env = {"COMSPEC", "DIRKEEP_PREVIEW"};
  }

  // The folder under the test's directory, made when missing, with OLD.LOG last read 60
  // days ago and NEW.LOG read now: a 30-day run deletes the first.
  std::string add_files(const std::string& folder) {
    const std::string path = dir / folder;
    std::filesystem::create_directories(path);
    const time_t now = time(nullptr);
    add_file(path + "/OLD.LOG", now - 60 * day);
    add_file(path + "/NEW.LOG", now);
    return path;
  }

  RunResult clean(const std::string& pathspec) {
    return run_program(purgeold2, {"--verbose", pathspec, "*.LOG", "30"}, options);
  }

  TempDir dir;   // before any mount in it: the mount goes first
  RunOptions options;
};

// The directory as the host names it: '/' for every '\', no separator at its end.
TEST_F(NoatimeTest, CleanerWarnsOnceAndOtherwiseRunsAsOnAnyDirectory) {
  struct Case {
    std::string pathspec;
    std::string named;
  };
  const std::vector<Case> cases = {
      {"logs", "logs"},
      {"logs/", "logs"},
      {"logs\\", "logs"},
      {"./logs\\/\\", "./logs"},
      {dir.path() + "\\logs\\", dir.path() + "/logs"},
  };
  std::vector<RunResult> plain;
  for (const auto& c : cases) {
    add_files("logs");
    plain.push_back(clean(c.pathspec));
  }

  TmpfsMount mount(dir / "logs", AccessMode::noatime);
  if (!mount.made()) GTEST_SKIP() << mount.why_not();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].pathspec);
    const std::string logs = add_files("logs");
    const RunResult r = clean(cases[i].pathspec);
    EXPECT_EQ(plain[i].err, "");
    EXPECT_EQ(plain[i].exit_status, 0);
    EXPECT_EQ(r.err, warning(cases[i].named));
    EXPECT_EQ(r.out, plain[i].out);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(list_dir(logs), std::vector<std::string>{"NEW.LOG"});
  }

  add_files("logs");
  const RunResult checked = run_program(datechk2, {"logs", "*.LOG"}, options);
  EXPECT_EQ(checked.err, "");
  EXPECT_EQ(checked.exit_status, 0);
}

// The path comes from outside: on a terminal and in a file alike, a character of it that a
// terminal would obey is shown as '?'. On a terminal the warning comes before the pass's
// lines.
TEST_F(NoatimeTest, TheWarningOnATerminalAndInAFile) {
  const std::string folder = std::string("in") + csi + "box";
  std::filesystem::create_directory(dir / folder);
  TmpfsMount mount(dir / folder, AccessMode::noatime);
  if (!mount.made()) GTEST_SKIP() << mount.why_not();
  const std::vector<std::string> args = {"--verbose", folder, "*.LOG", "30"};
  const std::string warned = warning("in?box");

  add_files(folder);
  const std::string report = dir / "report.txt";
  PtyRun to_file(purgeold2, args, options, report);
  EXPECT_EQ(to_file.finish(), 0);
  EXPECT_EQ(to_file.screen(), crlf(warned));
  const std::string file_text = read_file(report);
  EXPECT_NE(file_text.find(folder + "/OLD.LOG"), std::string::npos) << file_text;

  add_files(folder);
  PtyRun terminal(purgeold2, args, options);
  EXPECT_EQ(terminal.finish(), 0);
  std::string shown = file_text;
  std::replace(shown.begin(), shown.end(), csi, '?');
  EXPECT_EQ(terminal.screen(), crlf(warned + shown));
  EXPECT_EQ(list_dir(dir / folder), std::vector<std::string>{"NEW.LOG"});
}

TEST_F(NoatimeTest, NoWarningWhereTheLastAccessIsRecorded) {
  for (AccessMode mode : {AccessMode::relatime, AccessMode::strictatime, AccessMode::lazytime}) {
    SCOPED_TRACE(access_mode_name(mode));
    std::filesystem::create_directory(dir / "logs");
    TmpfsMount mount(dir / "logs", mode);
    if (!mount.made()) GTEST_SKIP() << mount.why_not();
    const std::string logs = add_files("logs");
    const RunResult r = clean("logs");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Deleted \"logs/OLD.LOG\"\n" + summary(2, 2, 1));
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(list_dir(logs), std::vector<std::string>{"NEW.LOG"});
  }
}

}  // namespace
