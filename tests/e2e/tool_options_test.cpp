// The options of both tools as a user meets them: before the arguments, each once, in any
// order, "--" ending them. A refusal names the option, and nothing is listed or deleted;
// a word that reads as an option is never taken as a directory or a pattern unless "--"
// came first.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "tool_run.h"
#include "tool_texts.h"

namespace {

const time_t now = time(nullptr);
constexpr time_t day = 86400;

// A current directory holding the folders "d" and "--x", each with a file that a run of
// the cleaner over it deletes, run with our cmd.
class OptionsTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const std::string folder : {"d", "--x"}) {
      std::filesystem::create_directory(dir / folder);
      write_file(dir / (folder + "/OLD.LOG"), "old");
      set_times(dir / (folder + "/OLD.LOG"), now - 60 * day, now - 60 * day);
    }
    options.cwd = dir.path();
    options.set_env = {"TZ=UTC0"};
    options.unset_env = {"COMSPEC"};
  }
  bool untouched() {
    return list_dir(dir.path()) == std::vector<std::string>{"--x", "d"} &&
           list_dir(dir / "d") == std::vector<std::string>{"OLD.LOG"} &&
           list_dir(dir / "--x") == std::vector<std::string>{"OLD.LOG"};
  }
  TempDir dir;
  RunOptions options;
};

TEST_F(OptionsTest, EachRefusalNamesWhatItRefusedAndTouchesNothing) {
  struct Case { const std::string& tool; std::vector<std::string> args; std::string reason; } cases[] = {
      {purgeold2, {"--verbos", "d", "*", "0"}, "the option \"--verbos\" is unknown"},
      {purgeold2, {"--dry-run=1", "d", "*", "0"}, "the option \"--dry-run=1\" is unknown"},
      {purgeold2, {"--x", "*", "0"}, "the option \"--x\" is unknown"},   // not the folder --x
      {purgeold2, {"--dry-run", "--dry-run", "d", "*", "0"}, "the option \"--dry-run\" is given twice"},
      {purgeold2, {"--verbose", "--dry-run", "--verbose", "d", "*", "0"},
       "the option \"--verbose\" is given twice"},
      {purgeold2, {"d", "*", "0", "--verbose"}, "the option \"--verbose\" follows an argument"},
      {purgeold2, {"d", "--x", "0"}, "the option \"--x\" follows an argument"},   // not a pattern
      {purgeold2, {"d", "--", "*", "0"}, "the option \"--\" follows an argument"},
      {purgeold2, {"--help", "d", "*", "0"}, "the option \"--help\" is taken alone"},
      {purgeold2, {"--dry-run", "--verbose", "--help", "d", "*", "0"},
       "the option \"--help\" is taken alone"},
      {purgeold2, {"--version", "--"}, "the option \"--version\" is taken alone"},
      {purgeold2, {"--dry-run"}, "0 arguments, 3 expected"},
      {purgeold2, {"--"}, "0 arguments, 3 expected"},
      {purgeold2, {"--dry-run", "d", "*"}, "2 arguments, 3 expected"},
      {purgeold2, {"--", "--x", "*"}, "2 arguments, 3 expected"},
      {purgeold2, {"--verbose", "--dry-run", "d", "*", "0", "x"}, "4 arguments, 3 expected"},
      {purgeold2, {"--", "d", "*", "0", "--dry-run"}, "4 arguments, 3 expected"},
      {datechk2, {"--verbose", "d", "*"}, "the option \"--verbose\" is unknown"},
      {datechk2, {"--x", "*"}, "the option \"--x\" is unknown"},
      {datechk2, {"--help", "--help"}, "the option \"--help\" is given twice"},
      {datechk2, {"--help", "x", "y"}, "the option \"--help\" is taken alone"},
      {datechk2, {"d", "--help"}, "the option \"--help\" follows an argument"},
      {datechk2, {"--", "--help"}, "1 argument, 2 expected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    RunResult r = run_program(c.tool, c.args, options);
    const bool checker = &c.tool == &datechk2;
    EXPECT_EQ(r.out, checker ? checker_banner : cleaner_banner);
    EXPECT_EQ(r.err, (checker ? "datechk2: " : "purgeold2: ") + c.reason + "\n");
    EXPECT_EQ(r.exit_status, 8);
    EXPECT_TRUE(untouched()) << "nothing listed or deleted";
  }
}

// "--" changes nothing of a run but what the words after it are: each pair runs on a
// fresh copy of the folders and prints the same bytes.
TEST_F(OptionsTest, DoubleDashEndsTheOptionsAndChangesNothingElse) {
  struct Case { const std::string& tool; std::vector<std::string> with, without; } cases[] = {
      {purgeold2, {"--verbose", "--", "d", "*.LOG", "30"}, {"--verbose", "d", "*.LOG", "30"}},
      {purgeold2, {"--dry-run", "--verbose", "--", "d", "*", "30"}, {"--verbose", "--dry-run", "d", "*", "30"}},
      {purgeold2, {"--", "d", "-*", "30"}, {"d", "-*", "30"}},
      {datechk2, {"--", "d", "*.LOG"}, {"d", "*.LOG"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.with));
    const RunResult with = run_program(c.tool, c.with, options);
    const std::vector<std::string> left_with = list_dir(dir / "d");
    SetUp();
    const RunResult without = run_program(c.tool, c.without, options);
    EXPECT_EQ(with.out, without.out);
    EXPECT_EQ(with.err, without.err);
    EXPECT_EQ(with.exit_status, 0);
    EXPECT_EQ(without.exit_status, 0);
    EXPECT_EQ(left_with, list_dir(dir / "d"));
    SetUp();
  }
}

// After "--" a folder and a pattern may begin with "--".
TEST_F(OptionsTest, AfterDoubleDashAWordThatReadsAsAnOptionIsAnArgument) {
  RunResult r = run_program(purgeold2, {"--verbose", "--", "--x", "*.LOG", "30"}, options);
  EXPECT_EQ(r.out, "Deleted \"--x/OLD.LOG\"\n" + summary(1, 1, 1));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(list_dir(dir / "--x"), std::vector<std::string>{});
  EXPECT_EQ(list_dir(dir / "d"), std::vector<std::string>{"OLD.LOG"});

  write_file(dir / "d/--OLD", "old");
  set_times(dir / "d/--OLD", now - 60 * day, now - 60 * day);
  r = run_program(purgeold2, {"--", "d", "--*", "30"}, options);
  EXPECT_EQ(r.out, summary(1, 1, 1));
  EXPECT_EQ(list_dir(dir / "d"), std::vector<std::string>{"OLD.LOG"});
}

}  // namespace
