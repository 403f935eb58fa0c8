// The frame of both tools as a user meets it: the usage banners, the listing command
// handed to the interpreter, and what happens when the listing cannot be made.
#include <gtest/gtest.h>

#include <filesystem>

#include "tool_run.h"
#include "tool_texts.h"

namespace {

// An empty comspec removes the variable instead of setting it to an empty text, so the tool falls
// back on its own interpreter. Any other value names the interpreter to run.
RunOptions in_dir(const TempDir& dir, const std::string& comspec = "") {
  RunOptions options;
  options.cwd = dir.path();
  options.set_env = {"TZ=UTC0"};
  if (comspec.empty()) options.unset_env = {"COMSPEC"};
  else options.set_env.push_back("COMSPEC=" + comspec);
  return options;
}

// A wrong argument count (options_test.cpp has the options' refusals); and the cleaner's
// arguments whose literal reading would clean elsewhere than the user named: a pathspec cut
// or empty, a pattern empty, cut or with a path part, a maxdays that is no number of days.
// Each run gives the beeps and the banner, one line on standard error that names what was
// refused, status 8, and runs nothing.
TEST(Banner, EachRefusalGivesTheBannerItsReasonAndStatus8) {
  const std::string long_pathspec = std::string(99, 'p') + "/archive";
  const std::string longest_shown = std::string(160, 'q');
  struct Case { const std::string& tool; std::vector<std::string> args; std::string reason; } cases[] = {
      {datechk2, {}, "0 arguments, 2 expected"},
      {datechk2, {"a"}, "1 argument, 2 expected"},
      {datechk2, {"a", "b", "c"}, "3 arguments, 2 expected"},
      {datechk2, {"/?"}, "1 argument, 2 expected"},          // a path on this host, not a switch
      {purgeold2, {}, "0 arguments, 3 expected"},
      {purgeold2, {"a", "b"}, "2 arguments, 3 expected"},
      {purgeold2, {"a", "b", "7", "d"}, "4 arguments, 3 expected"},
      {purgeold2, {"/?"}, "1 argument, 3 expected"},
      {purgeold2, {"", "*", "7"}, "the pathspec is empty"},
      {purgeold2, {long_pathspec, "*", "7"},
       "the pathspec \"" + long_pathspec + "\" is longer than 100 characters"},
      {purgeold2, {longest_shown + "r", "*", "7"},
       "the pathspec \"" + longest_shown + "...\" is longer than 100 characters"},
      {purgeold2, {"d", "", "7"}, "the filename is empty"},   // an unset $PATTERN
      {purgeold2, {"--verbose", "d", "", "7"}, "the filename is empty"},
      {purgeold2, {"d", "DATA????.LOGS", "7"}, "the filename \"DATA????.LOGS\" is longer than 12 characters"},
      {purgeold2, {"d", "\x1b]0;x\a*.LOG.TXT", "7"},  // the terminal rule applies to the line
       "the filename \"?]0;x?*.LOG.TXT\" is longer than 12 characters"},
      {purgeold2, {"d", "SUB\\*.DOC", "7"}, "the filename \"SUB\\*.DOC\" has a path part ('\\')"},
      {purgeold2, {"d", "SUB/*.DOC", "7"}, "the filename \"SUB/*.DOC\" has a path part ('/')"},
      {purgeold2, {"d", "\\", "7"}, "the filename \"\\\" has a path part ('\\')"},
      {purgeold2, {"d", "*", "-5"}, "maxdays \"-5\" has a minus sign"},
      {purgeold2, {"d", "*", "\t-0"}, "maxdays \"?-0\" has a minus sign"},
      {purgeold2, {"d", "*", "abc"}, "maxdays \"abc\" is not a number of days"},
      {purgeold2, {"d", "*", ""}, "maxdays \"\" is not a number of days"},
      {purgeold2, {"d", "*", "+-5"}, "maxdays \"+-5\" is not a number of days"},
      {purgeold2, {"--dry-run", "", "*", "7"}, "the pathspec is empty"},
      {purgeold2, {"--verbose", "d", "*", "x"}, "maxdays \"x\" is not a number of days"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    TempDir dir;
    const std::string comspec = write_fake_interpreter(dir);
    RunResult r = run_program(c.tool, c.args, in_dir(dir, comspec));
    const bool checker = &c.tool == &datechk2;
    EXPECT_EQ(r.out, checker ? checker_banner : cleaner_banner);
    EXPECT_EQ(r.err, (checker ? "datechk2: " : "purgeold2: ") + c.reason + "\n");
    EXPECT_EQ(r.exit_status, 8);
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"fakecmd"}) << "nothing run or written";
  }
}

// --help or --version as the only argument: the help, or the version.
TEST(Banner, HelpAndVersionAsTheOnlyArgumentEndWithStatus0) {
  // The tool is a reference here too, while out is a copy, since some of the texts are put
  // together on the spot.
  struct Case { const std::string& tool; const char* argument; std::string out; } cases[] = {
      {datechk2, "--help", checker_help},
      {purgeold2, "--help", cleaner_help},
      {datechk2, "--version", "datechk2 (dirkeep) " + dirkeep_version + "\n"},
      {purgeold2, "--version", "purgeold2 (dirkeep) " + dirkeep_version + "\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string comspec = write_fake_interpreter(dir);
    // The interpreter is set although it must not run: its args file would give a call away.
    RunResult r = run_program(c.tool, {c.argument}, in_dir(dir, comspec));
    EXPECT_EQ(r.out, c.out) << c.argument;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(list_dir(dir.path()), std::vector<std::string>{"fakecmd"}) << "nothing run or written";
  }
}


// On a terminal the program's own texts go out as they are, line ends and all; the
// reason line follows the banner.
TEST(Banner, HelpAndUsageErrorOnATerminal) {
  struct Case { const std::string& tool; std::vector<std::string> args; std::string screen; } cases[] = {
      {datechk2, {"--help"}, checker_help},
      {purgeold2, {"--help"}, cleaner_help},
      {datechk2, {"x"}, checker_banner + "datechk2: 1 argument, 2 expected\n"},
      {purgeold2, {"d", "*", "-1"}, cleaner_banner + "purgeold2: maxdays \"-1\" has a minus sign\n"},
      {purgeold2, {"--verbos", "d", "*", "1"}, cleaner_banner + "purgeold2: the option \"--verbos\" is unknown\n"},
      {datechk2, {"d", "--\x1b[2J"},   // the terminal rule applies to the word refused
       checker_banner + "datechk2: the option \"--?[2J\" follows an argument\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    TempDir dir;
    PtyRun run(c.tool, c.args, in_dir(dir));
    const int status = run.finish();
    EXPECT_EQ(run.screen(), crlf(c.screen));
    EXPECT_EQ(status, c.args[0] == "--help" ? 0 : 8);
  }
}

// The cleaner takes its arguments whole up to their limits, and an explicit root; the
// checker cuts them as it always has.
TEST(Listing, CommandTextAsTheInterpreterReceivesIt) {
  // The pathspec and the pattern are joined by a backslash, which is not doubled when the pathspec
  // is itself a single backslash; a lone / still gets one. A space puts quotes around the joined
  // path. The cleaner's rows reach its limits of 100 and 12 characters exactly and must arrive
  // whole, while the checker's 105 characters arrive as 100. Dollar signs, backquotes and percent
  // signs pass through unexpanded.
  struct Case { const std::string& tool; std::vector<std::string> args; std::string command; } cases[] = {
      {purgeold2, {"C:\\DATA", "OLD?.TXT", "7"}, "DIR /b C:\\DATA\\OLD?.TXT > __OLDWRK.DOC"},
      {purgeold2, {"\\", "*.*", "7"}, "DIR /b \\*.* > __OLDWRK.DOC"},
      {purgeold2, {"/", "*.*", "7"}, "DIR /b /\\*.* > __OLDWRK.DOC"},
      {purgeold2, {"my docs", "*.DOC", "7"}, "DIR /b \"my docs\\*.DOC\" > __OLDWRK.DOC"},
      {purgeold2, {"d", "ABCDEFGHIJKL", "7"}, "DIR /b d\\ABCDEFGHIJKL > __OLDWRK.DOC"},
      {purgeold2, {std::string(100, 'p'), "*", "7"}, "DIR /b " + std::string(100, 'p') + "\\* > __OLDWRK.DOC"},
      {purgeold2, {"a\"b;$(id)`id`%PATH%^", "*", "7"}, "DIR /b a\"b;$(id)`id`%PATH%^\\* > __OLDWRK.DOC"},
      {datechk2, {"", "*.*"}, "DIR /b \\*.* > __LSTWRK.DOC"},
      {datechk2, {std::string(105, 'p'), "*"}, "DIR /b " + std::string(100, 'p') + "\\* > __LSTWRK.DOC"},
      {datechk2, {"d", "SUB\\*.DOC"}, "DIR /b d\\SUB\\*.DOC > __LSTWRK.DOC"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string comspec = write_fake_interpreter(dir);
    write_file(dir / "listing", "");
    RunResult r = run_program(c.tool, c.args, in_dir(dir, comspec));
    // Three lines mean three arguments: the interpreter's own path, /c, and the entire command as
    // a single argument.
    EXPECT_EQ(read_file(dir / "args"), comspec + "\n/c\n" + c.command + "\n");
    EXPECT_EQ(r.out, &c.tool == &purgeold2 ? summary(0, 0, 0) : no_discrepancies + system_line());
    EXPECT_EQ(r.exit_status, 0);
    // The work file is missing from this list, so the tool has removed it.
    EXPECT_EQ(list_dir(dir.path()), (std::vector<std::string>{"args", "fakecmd", "listing"}));
  }
}

TEST(Listing, CheckerPatternKeeps30Characters) {
  TempDir dir;
  const std::string comspec = write_fake_interpreter(dir);
  // The 31st n must be dropped. The result of the run is ignored, because only the recorded
  // command matters here.
  run_program(datechk2, {"d", std::string(31, 'n')}, in_dir(dir, comspec));
  EXPECT_EQ(read_file(dir / "args"), comspec + "\n/c\nDIR /b d\\" + std::string(30, 'n') + " > __LSTWRK.DOC\n");
}

TEST(Listing, ChainPipeAndRedirectionAreNeverRun) {
  // One pattern for each of the four characters that the tools refuse to hand to an interpreter.
  for (const char* pattern : {"*&del", "a|b", "<in", "x>y"}) {
    TempDir dir;
    const std::string comspec = write_fake_interpreter(dir);
    RunResult r = run_program(purgeold2, {"d", pattern, "1"}, in_dir(dir, comspec));
    // The command is still built and shown in the failure text, although it is not run.
    const std::string command = std::string("DIR /b d\\") + pattern + " > __OLDWRK.DOC";
    const std::string why = ": listing command not run: the pathspec or the pattern holds & | < or >\n";
    EXPECT_EQ(r.out, cleaner_failure(command) + summary(0, 0, 0)) << pattern;
    EXPECT_EQ(r.err, "purgeold2" + why);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_FALSE(exists(dir / "args")) << pattern;
    // The checker gets the same text as its pathspec, so both positions are covered between the
    // two tools. It shares the directory with the cleaner's run, which must have left no args
    // behind for the check below to mean anything.
    RunResult c = run_program(datechk2, {pattern, "*"}, in_dir(dir, comspec));
    // After the failure the checker still prints its verdict and closing lines; only the status
    // and standard error show that nothing was listed.
    EXPECT_EQ(c.out, "Error opening \"DIR /b " + std::string(pattern) + "\\* > __LSTWRK.DOC\"\n" +
                         no_discrepancies + system_line());
    EXPECT_EQ(c.err, "datechk2" + why);
    EXPECT_FALSE(exists(dir / "args"));
    EXPECT_EQ(c.exit_status, 1);
  }
}

// Each failure ends with status 1 and a line on standard error that says why.
TEST(Listing, InterpreterFailingKilledOrMissing) {
  enum Fault { exits_1, killed, comspec_missing_and_no_cmd };
  for (Fault fault : {exits_1, killed, comspec_missing_and_no_cmd}) {
    TempDir dir;
    std::string comspec = write_fake_interpreter(dir);
    write_file(dir / "listing", "A.DOC\r\n");
    // Copies rather than references, since the last fault points them at other programs.
    std::string cleaner = purgeold2, checker = datechk2;
    if (fault == exits_1) write_file(dir / "exit", "1");
    if (fault == killed) write_file(dir / "kill", "");
    if (fault == comspec_missing_and_no_cmd) {
      // A copy of the tools in a folder without our interpreter beside them.
      std::filesystem::create_directory(dir / "bin");
      // The fallback interpreter is looked up relative to the tool's own folder, as
      // bin/../libexec/dirkeep/cmd. Copying the tools alone makes that lookup fail as well.
      std::filesystem::copy_file(purgeold2, dir / "bin/purgeold2");
      std::filesystem::copy_file(datechk2, dir / "bin/datechk2");
      cleaner = dir / "bin/purgeold2";
      checker = dir / "bin/datechk2";
      comspec = dir / "no-such-interpreter";
    }
    // With both interpreters missing, the message names the fallback, not the COMSPEC value that
    // was tried first.
    const std::string why =
        fault == exits_1 ? ": " + comspec + " ended with status 1\n"
        : fault == killed ? ": " + comspec + " ended abnormally\n"
        : ": cannot run " + dir / "bin/../libexec/dirkeep/cmd" + ": No such file or directory\n";
    RunResult r = run_program(cleaner, {"d", "*", "1"}, in_dir(dir, comspec));
    EXPECT_EQ(r.out, cleaner_failure("DIR /b d\\* > __OLDWRK.DOC") + summary(0, 0, 0)) << fault;
    EXPECT_EQ(r.err, "purgeold2" + why);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_FALSE(exists(dir / "__OLDWRK.DOC")) << fault;
    RunResult c = run_program(checker, {"d", "*"}, in_dir(dir, comspec));
    EXPECT_EQ(c.out, "Error opening \"DIR /b d\\* > __LSTWRK.DOC\"\n" + no_discrepancies + system_line());
    EXPECT_EQ(c.err, "datechk2" + why);
    EXPECT_EQ(c.exit_status, 1);
    EXPECT_FALSE(exists(dir / "__LSTWRK.DOC")) << fault;
  }
}

TEST(Listing, ListingFileLeftOverIsReplacedAndRemoved) {
  TempDir dir;
  std::filesystem::create_directory(dir / "d");
  // Names from an earlier run. If they were read, the summary would count 2 documents requested
  // instead of 0.
  write_file(dir / "__OLDWRK.DOC", "STALE.TXT\r\nSTALE2.TXT\r\n");
  // No COMSPEC, so this run uses the tool's own interpreter on a real, empty directory.
  RunOptions options = in_dir(dir);
  RunResult r = run_program(purgeold2, {dir / "d", "*", "1"}, options);
  EXPECT_EQ(r.out, summary(0, 0, 0));
  EXPECT_FALSE(exists(dir / "__OLDWRK.DOC"));
}

}  // namespace
