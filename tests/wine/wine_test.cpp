// datechk2.exe and purgeold2.exe under Wine 8, for real: real files in temporary folders
// that Wine's drive Z: maps, the listing written by Wine's own cmd.exe (or, where a test must
// act while the tool waits for its interpreter, by a stand-in of ours), standard output
// compared byte for byte. Stamps are set on the Linux side; Wine passes a file's last access
// and last write on as they are. What Wine cannot show is not tested here: it reports a
// creation time equal to the last write (no file has three different stamps, so the checker
// never reports one). A Linux symbolic link is a plain file or folder to it: the last tests
// show what then happens, as README warns, and claim no safety.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>

#include "files.h"
#include "tool_texts.h"
#include "wine.h"

namespace {

const time_t now = time(nullptr);
constexpr time_t day = 86400;
constexpr time_t hour = 3600;

// A new Wine 8 prefix is Windows 7, version 6.1.
const std::string windows_system_line =
    "\nThis directory information for system 6.1 in OS/2 Protected Mode.\nPress any key ...\n";

class WineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string reason = wine_unavailable();
    if (!reason.empty()) GTEST_SKIP() << reason;
    for (const std::string& program : {datechk2_exe, purgeold2_exe, standin_exe, launch_exe})
      ASSERT_TRUE(exists(program)) << program << " is missing: make builds it";
    std::filesystem::create_directory(dir / "d");
    std::filesystem::create_directory(dir / "run");
    std::filesystem::create_directory(dir / "control");
    options = wine_options(dir / "run");
  }

  std::string in_d(const std::string& name) { return dir / ("d/" + name); }
  void add_file(const std::string& name, time_t access, time_t write) {
    write_file(in_d(name), name);
    set_times(in_d(name), access, write);
  }
  std::vector<std::string> left() { return list_dir(dir / "d"); }
  std::string d() { return windows_path(dir / "d"); }
  std::string error_line(const std::string& name) {
    return "\a\aError accessing \"" + d() + "\\" + name + "\"\n";
  }
  // The file specification goes to cmd.exe in double quotes, blank or not.
  std::string listing_command(const std::string& pattern) {
    return "DIR /b \"" + d() + "\\" + pattern + "\" > __OLDWRK.DOC";
  }
  RunResult clean(const std::string& pattern, const std::string& maxdays = "30") {
    return run_windows(purgeold2_exe, {d(), pattern, maxdays}, options);
  }
  // The cleaner started by launch.exe with COMSPEC (and the stand-in's folder) set.
  std::vector<std::string> cleaner_with_comspec(const std::string& comspec,
                                                const std::string& pattern) {
    return launched({"COMSPEC=" + comspec, "STANDIN_DIR=" + windows_path(dir / "control")},
                    purgeold2_exe, {d(), pattern, "30"});
  }
  RunResult run_launched(const std::vector<std::string>& launch_args) {
    std::vector<std::string> args = {launch_exe};
    args.insert(args.end(), launch_args.begin(), launch_args.end());
    return run_program(WINE_PATH, args, options);
  }
  std::string control(const std::string& name) { return dir / ("control/" + name); }

  TempDir dir;
  RunOptions options;
};

// A '/' in the cleaner's pathspec is a usage error too: cmd.exe's DIR reads it as a switch.
// Each gives the banner, and the reason on standard error.
TEST_F(WineTest, WrongArgumentCountsAndASlashInThePathspecPrintTheUsageAndEndWithStatus8) {
  struct Case { const std::string& program; std::vector<std::string> args; std::string err; };
  const Case cases[] = {
      {datechk2_exe, {}, "datechk2: 0 arguments, 2 expected"},
      {datechk2_exe, {"a", "b", "c"}, "datechk2: 3 arguments, 2 expected"},
      {purgeold2_exe, {}, "purgeold2: 0 arguments, 3 expected"},
      {purgeold2_exe, {"a", "b"}, "purgeold2: 2 arguments, 3 expected"},
      {purgeold2_exe, {"--verbose", "--verbose", "a", "b", "7"},
       "purgeold2: the option \"--verbose\" is given twice"},
      {purgeold2_exe, {"Z:/home/u/w", "*.LOG", "30"},
       "purgeold2: the pathspec \"Z:/home/u/w\" holds what DIR reads as a switch ('/')"},
      {purgeold2_exe, {"Z:\\", "SUB\\*.LOG", "30"},
       "purgeold2: the filename \"SUB\\*.LOG\" has a path part ('\\')"}};
  for (const Case& c : cases) {
    RunResult r = run_windows(c.program, c.args, options);
    const std::string& banner = c.program == datechk2_exe ? checker_banner : cleaner_banner;
    EXPECT_EQ(r.out, banner) << c.program << " with " << c.args.size() << " arguments";
    EXPECT_EQ(r.err, c.err + "\n");
    EXPECT_EQ(r.exit_status, 8);
  }
}

// --help, and /? as Windows programs take it, give the help that names /? too; --version
// the version line. Each ends with status 0.
TEST_F(WineTest, HelpAndVersionAsTheOnlyArgumentEndWithStatus0) {
  struct Case { const std::string& program; const char* argument; std::string out; };
  const Case cases[] = {{datechk2_exe, "--help", help_with_slash_switch(checker_help)},
                        {datechk2_exe, "/?", help_with_slash_switch(checker_help)},
                        {purgeold2_exe, "--help", help_with_slash_switch(cleaner_help)},
                        {purgeold2_exe, "/?", help_with_slash_switch(cleaner_help)},
                        {purgeold2_exe, "--version", "purgeold2 (dirkeep) " + dirkeep_version + "\n"},
                        {datechk2_exe, "--version", "datechk2 (dirkeep) " + dirkeep_version + "\n"}};
  for (const Case& c : cases) {
    RunResult r = run_windows(c.program, {c.argument}, options);
    EXPECT_EQ(r.out, c.out) << c.program << " " << c.argument;
    EXPECT_EQ(r.exit_status, 0);
  }
}

// The options before the three arguments: --verbose with --dry-run, in either order, is a
// preview still; --verbose alone a run that deletes.
TEST_F(WineTest, VerboseAndDryRunBeforeTheArguments) {
  add_file("OLD.LOG", now - 60 * day, now - 60 * day);
  add_file("NEW.LOG", now - 1 * day, now - 1 * day);
  const std::string preview = "Would delete \"" + d() + "\\OLD.LOG\"\n" + summary(2, 2, 1) +
                              "\nNo listed file was deleted: this run was a preview.\n";
  for (const std::vector<std::string>& ask : {std::vector<std::string>{"--verbose", "--dry-run"},
                                             std::vector<std::string>{"--dry-run", "--verbose"}}) {
    std::vector<std::string> args = ask;
    args.insert(args.end(), {d(), "*.LOG", "30"});
    RunResult r = run_windows(purgeold2_exe, args, options);
    EXPECT_EQ(r.out, preview) << ask[0];
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(left(), (std::vector<std::string>{"NEW.LOG", "OLD.LOG"}));
  }
  RunResult r = run_windows(purgeold2_exe, {"--verbose", d(), "*.LOG", "30"}, options);
  EXPECT_EQ(r.exit_status, 0);
  const std::string tail = summary(2, 2, 1);
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  EXPECT_EQ(left(), std::vector<std::string>{"NEW.LOG"});
}

// Stamps are packed in the C runtime's zone and the frame converts them back in the same
// zone: a file three hours either side of the cut-off is judged right in every zone, and the
// stamps that a packed date cannot hold are held to its first and last moments. A file
// named like the pattern in the working directory would be taken for the pattern if the C
// runtime expanded wildcards in the arguments.
TEST_F(WineTest, CleanerDeletesByLastAccessInTheZoneOfTheRun) {
  const time_t cutoff = now - 30 * day;
  write_file(dir / "run/STRAY.LOG", "");
  for (const char* tz : {"UTC0", "EST5EDT", "JST-9"}) {
    std::filesystem::remove_all(dir / "d");
    std::filesystem::create_directory(dir / "d");
    add_file("OLD.LOG", now - 60 * day, now - 60 * day);
    add_file("READ.LOG", now - 1 * day, now - 900 * day);   // written long ago, read lately
    add_file("WRITTEN.LOG", now - 60 * day, now);           // read long ago, written lately
    add_file("EDGEOLD.LOG", cutoff - 3 * hour, now);
    add_file("EDGENEW.LOG", cutoff + 3 * hour, now);
    add_file("ANCIENT.LOG", utc(1960, 6, 1), now);          // before 1970: the runtime's refusal
    add_file("EARLY.LOG", utc(1975, 6, 1), now);            // before 1980
    add_file("FUTURE.LOG", utc(2200, 6, 1), now);           // after 2107: never old
    add_file("OLD.TXT", now - 60 * day, now - 60 * day);    // not matched
    options = wine_options(dir / "run", tz);
    RunResult r = clean("*.LOG");
    EXPECT_EQ(r.out, summary(8, 8, 5)) << tz;
    EXPECT_EQ(r.exit_status, 0) << tz;
    EXPECT_EQ(left(), (std::vector<std::string>{"EDGENEW.LOG", "FUTURE.LOG", "OLD.TXT", "READ.LOG"}))
        << tz;
  }
  EXPECT_EQ(list_dir(dir / "run"), std::vector<std::string>{"STRAY.LOG"}) << "the listing file is gone";
}

TEST_F(WineTest, ReadOnlyFilesAndDirectoriesAreCountedAsDeletedAndKept) {
  add_file("RDONLY.DAT", now - 60 * day, now - 60 * day);
  chmod(in_d("RDONLY.DAT").c_str(), 0444);
  std::filesystem::create_directory(in_d("SUBDIR"));
  set_times(in_d("SUBDIR"), now - 60 * day, now - 60 * day);
  add_file("OLD.DAT", now - 60 * day, now - 60 * day);
  RunResult r = clean("*");
  EXPECT_EQ(r.out, summary(3, 3, 3));
  EXPECT_EQ(left(), (std::vector<std::string>{"RDONLY.DAT", "SUBDIR"}));
}

// Each way the listing can fail leaves every file where it was: a directory that is not
// there (cmd.exe's DIR ends with status 1, its listing file empty); an interpreter that
// cannot be started; a listing file that another user planted, or that has a second name,
// which Wine's cmd.exe writes all the same and the tool refuses to read.
// Each ends with status 1 and a line on standard error that says why.
TEST_F(WineTest, ListingThatFailsDeletesNothing) {
  add_file("OLD.LOG", now - 60 * day, now - 60 * day);
  const std::string listing = dir / "run/__OLDWRK.DOC";
  write_file(dir / "run/notes.txt", "no program");
  struct Case {
    const char* what;
    const char* pattern;
    bool launched_with_comspec;
    void (*prepare)(const std::string& listing, const std::string& run);
    const char* directory = "d";
  };
  const Case cases[] = {
      {"no such directory", "*.LOG", false, [](const std::string&, const std::string&) {}, "none"},
      {"no program", "*.LOG", true, [](const std::string&, const std::string&) {}},
      {"planted by another user", "*.LOG", false,
       [](const std::string& file, const std::string&) {
         write_file(file, "planted");
         chmod(file.c_str(), 0666);
         ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
       }},
      {"second name", "*.LOG", false,
       [](const std::string& file, const std::string& run) {
         write_file(run + "/other", "other");
         ASSERT_EQ(link((run + "/other").c_str(), file.c_str()), 0);
       }},
  };
  for (const Case& c : cases) {
    if (std::string(c.what) == "planted by another user" && geteuid() != 0) continue;   // needs chown
    c.prepare(listing, dir / "run");
    const std::string pathspec = windows_path(dir / c.directory);
    RunResult r = c.launched_with_comspec
                      ? run_launched(cleaner_with_comspec(windows_path(dir / "run/notes.txt"), c.pattern))
                      : run_windows(purgeold2_exe, {pathspec, c.pattern, "30"}, options);
    EXPECT_EQ(r.out, cleaner_failure("DIR /b \"" + pathspec + "\\" + c.pattern + "\" > __OLDWRK.DOC") +
                         summary(0, 0, 0)) << c.what;
    EXPECT_EQ(r.exit_status, 1) << c.what;
    EXPECT_NE(r.err.find("purgeold2: "), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(left(), std::vector<std::string>{"OLD.LOG"}) << c.what;
    std::filesystem::remove(dir / "run/other");
  }
  RunResult k = run_windows(datechk2_exe, {windows_path(dir / "none"), "*"}, options);
  EXPECT_EQ(k.exit_status, 1);
  EXPECT_NE(k.err.find("datechk2: "), std::string::npos) << k.err;
}

// cmd.exe's DIR ends with status 1 when no name matches ("File not found." on the standard
// error it shares with the tool, its own words): in a directory that was found and held,
// that is a run over no names, as on every other host, and the tool adds no line of its own.
TEST_F(WineTest, NothingMatchingIsAnOrdinaryRunOverNoNames) {
  const auto no_line_of_ours = [](const RunResult& r) {
    return r.err.find("purgeold2") == std::string::npos && r.err.find("datechk2") == std::string::npos;
  };
  add_file("OLD.LOG", now - 60 * day, now - 60 * day);
  RunResult r = clean("*.NONE");
  EXPECT_EQ(r.out, summary(0, 0, 0));
  EXPECT_TRUE(no_line_of_ours(r)) << r.err;
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(left(), std::vector<std::string>{"OLD.LOG"});
  EXPECT_EQ(list_dir(dir / "run"), std::vector<std::string>{}) << "the listing file is gone";
  std::filesystem::remove(in_d("OLD.LOG"));
  r = clean("*");   // an empty directory
  EXPECT_EQ(r.out, summary(0, 0, 0));
  EXPECT_EQ(r.exit_status, 0);
  RunResult k = run_windows(datechk2_exe, {d(), "*.NONE"}, options);
  EXPECT_EQ(k.out, "\n***  No Date Discrepancies Found  ***\n" + windows_system_line);
  EXPECT_TRUE(no_line_of_ours(k)) << k.err;
  EXPECT_EQ(k.exit_status, 0);
}

// The names a directory holds, as cmd.exe lists them: taken whole, long or not, with
// blanks and several dots; the empty pattern is refused as on every host.
TEST_F(WineTest, LongNamesAreTakenWhole) {
  const std::vector<std::string> old_names = {"access.log.1", "app-2026-11-01.log",
                                              "cache entry with blanks.tmp",
                                              std::string(200, 'n') + ".log"};
  for (const std::string& name : old_names) add_file(name, now - 60 * day, now - 60 * day);
  add_file("app-2027-01-01.log", now - 1 * day, now - 1 * day);
  RunResult r = run_windows(purgeold2_exe, {"--verbose", d(), "*", "30"}, options);
  std::string deleted;
  for (const std::string& name : old_names) deleted += "Deleted \"" + d() + "\\" + name + "\"\n";
  EXPECT_EQ(r.out, deleted + summary(5, 5, 4));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(left(), std::vector<std::string>{"app-2027-01-01.log"});
  RunResult k = run_windows(datechk2_exe, {d(), "*.log"}, options);
  EXPECT_EQ(k.out, "\n***  No Date Discrepancies Found  ***\n" + windows_system_line)
      << "every stamp read: Wine's creation equals the last write";
  EXPECT_EQ(k.exit_status, 0);
  RunResult e = clean("");
  EXPECT_EQ(e.exit_status, 8);
  EXPECT_EQ(e.err, "purgeold2: the filename is empty\n");
  EXPECT_EQ(left(), std::vector<std::string>{"app-2027-01-01.log"});
}

// cmd.exe reads '^' outside double quotes as its escape: unquoted, A^B.DAT would list AB.DAT
// and a folder e^f would be looked for as ef.
TEST_F(WineTest, CaretInThePathspecOrThePatternIsTakenLiterally) {
  add_file("A^B.DAT", now - 60 * day, now - 60 * day);
  add_file("AB.DAT", now - 60 * day, now - 60 * day);
  RunResult r = clean("A^B.DAT");
  EXPECT_EQ(r.out, summary(1, 1, 1));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(left(), std::vector<std::string>{"AB.DAT"});

  std::filesystem::create_directory(dir / "e^f");
  write_file(dir / "e^f/OLD.DAT", "old");
  set_times(dir / "e^f/OLD.DAT", now - 60 * day, now - 60 * day);
  RunResult caret_folder = run_windows(purgeold2_exe, {windows_path(dir / "e^f"), "*.DAT", "30"}, options);
  EXPECT_EQ(caret_folder.out, summary(1, 1, 1));
  EXPECT_EQ(caret_folder.exit_status, 0);
  EXPECT_TRUE(list_dir(dir / "e^f").empty());
}

// cmd.exe expands %NAME% even inside double quotes, so the screen refuses '%' as it refuses
// & | < >: no interpreter runs, nothing is deleted, and the reason names all five. Both tools
// print the quoted command in their failure message.
TEST_F(WineTest, PercentSignInThePathspecOrThePatternRunsNoListing) {
  add_file("OLD.DAT", now - 60 * day, now - 60 * day);
  const std::string why = ": listing command not run: the pathspec or the pattern holds & | < > or %\n";
  struct Case { std::string pathspec, pattern; } cases[] = {
      {d(), "%PATH%"}, {d() + "\\%PATH%", "*.DAT"}, {d(), "A&B.DAT"}};
  for (const Case& c : cases) {
    const std::string spec = "\"" + c.pathspec + "\\" + c.pattern + "\"";
    RunResult r = run_windows(purgeold2_exe, {c.pathspec, c.pattern, "30"}, options);
    EXPECT_EQ(r.out, cleaner_failure("DIR /b " + spec + " > __OLDWRK.DOC") + summary(0, 0, 0)) << spec;
    EXPECT_EQ(r.err, "purgeold2" + why) << spec;
    EXPECT_EQ(r.exit_status, 1) << spec;
    EXPECT_EQ(left(), std::vector<std::string>{"OLD.DAT"}) << spec;

    RunResult k = run_windows(datechk2_exe, {c.pathspec, c.pattern}, options);
    EXPECT_EQ(k.out, "Error opening \"DIR /b " + spec + " > __LSTWRK.DOC\"\n" + no_discrepancies +
                         windows_system_line) << spec;
    EXPECT_EQ(k.err, "datechk2" + why) << spec;
    EXPECT_EQ(k.exit_status, 1) << spec;
  }
  EXPECT_TRUE(list_dir(dir / "run").empty()) << "no listing file is left";
}

// Wine's DIR, like Windows', matches a pattern against short names too: *.DOC lists x.docx
// for its short name X~~~~DH4.DOC. The cleaner takes only what the pattern names.
TEST_F(WineTest, PatternHoldsAgainstDirsMatchingOfShortNames) {
  add_file("x.docx", now - 60 * day, now - 60 * day);
  add_file("OLD.DOC", now - 60 * day, now - 60 * day);
  RunResult r = clean("*.DOC");
  EXPECT_EQ(r.out, error_line("x.docx") + summary(2, 1, 1));
  EXPECT_EQ(left(), std::vector<std::string>{"x.docx"});
}

// Without a console, and with Wine's console when it has no terminal to take keys from (its
// standard input is /dev/null), the checker must not wait: the key read fails at once.
TEST_F(WineTest, CheckerDoesNotWaitWhereNoKeyCanCome) {
  add_file("A.TXT", now - 5 * day, now - 9 * day);
  const std::string expected = no_discrepancies + windows_system_line;
  RunResult r = run_windows(datechk2_exe, {d(), "*.*"}, options);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.exit_status, 0);

  const std::string report = dir / "report";
  PtyRun console(WINE_PATH, {datechk2_exe, d(), "*.*"}, options, report);
  EXPECT_EQ(console.finish(20), 0) << "the checker waited for a key that cannot come";
  EXPECT_EQ(read_file(report), expected);
}

// A key typed on the terminal behind Wine's console: a cursor key, which comes as an
// extended key, ends the wait.
TEST_F(WineTest, CheckerWaitsForAKeyFromTheConsole) {
  add_file("A.TXT", now - 5 * day, now - 9 * day);
  const std::string report = dir / "report";
  // The terminal becomes the standard input too, where Wine's console takes its keys from.
  PtyRun console("/bin/sh", {"-c", "exec 0<&2; exec \"$0\" \"$@\"", WINE_PATH, datechk2_exe, d(), "*.*"},
                 options, report);
  const std::string expected = no_discrepancies + windows_system_line;
  const std::string before_key = expected.substr(0, expected.size() - 1);   // the line ends after it
  for (int i = 0; i < 200 && read_file(report) != before_key; ++i) usleep(50000);
  ASSERT_EQ(read_file(report), before_key);
  usleep(500000);
  EXPECT_FALSE(console.exited()) << "the checker did not wait for a key";
  console.type("\x1b[A");
  EXPECT_EQ(console.finish(10), 0);
  EXPECT_EQ(read_file(report), expected);
}

// While the tool holds the directory, a Windows program cannot rename it; once the tool has
// ended it can.
TEST_F(WineTest, HeldDirectoryCannotBeRenamedWhileTheListingRuns) {
  add_file("OLD.LOG", now - 60 * day, now - 60 * day);
  write_file(control("listing"), "OLD.LOG\r\n");
  write_file(control("move"), d());
  RunResult r = run_launched(cleaner_with_comspec(windows_path(standin_exe), "*.LOG"));
  EXPECT_EQ(r.out, summary(1, 1, 1));
  EXPECT_EQ(read_file(control("moveresult")), "refused");
  EXPECT_TRUE(left().empty());

  run_launched({"STANDIN_DIR=" + windows_path(dir / "control"), "--", windows_path(standin_exe)});
  EXPECT_EQ(read_file(control("moveresult")), "moved");
}

// The directory is swapped on the Linux side while the tool waits for its interpreter: its
// path now names another directory with a file of the same name. Stamps are read in the
// directory held, and the file in the new one is never deleted. (Under Wine the file in the
// moved directory stays too: Wine deletes by the path it recorded when the directory was
// opened, and finding another file there, deletes nothing. Windows deletes it.)
TEST_F(WineTest, SwappedDirectoryChangesNothingThatIsReadOrDeleted) {
  struct Case { time_t held_access, impostor_access; long deleted; } cases[] = {
      {now - 60 * day, now, 1}, {now, now - 60 * day, 0}};
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir / "d");
    std::filesystem::remove_all(dir / "d.moved");
    std::filesystem::create_directory(dir / "d");
    for (const char* name : {"ready", "go", "after"}) std::filesystem::remove(control(name));
    add_file("OLD.LOG", c.held_access, c.held_access);
    write_file(control("listing"), "OLD.LOG\r\n");
    write_file(control("wait"), "");
    const std::string report = dir / "report";
    std::vector<std::string> args = {launch_exe};
    for (const std::string& a : cleaner_with_comspec(windows_path(standin_exe), "*.LOG")) args.push_back(a);
    BackgroundRun run(args, options, report);
    ASSERT_TRUE(wait_for_file(control("ready")));
    std::filesystem::rename(dir / "d", dir / "d.moved");
    std::filesystem::create_directory(dir / "d");
    write_file(in_d("OLD.LOG"), "impostor");
    set_times(in_d("OLD.LOG"), c.impostor_access, c.impostor_access);
    write_file(control("go"), "");
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(read_file(report), summary(1, 1, c.deleted)) << "deleted " << c.deleted;
    EXPECT_EQ(read_file(in_d("OLD.LOG")), "impostor");
  }
}

// Ctrl-C (Wine turns SIGINT into the console's Ctrl-C event) while the interpreter runs: the
// interpreter is ended, the listing file it had begun is removed, and the tool ends before
// it reads, deletes or prints anything.
TEST_F(WineTest, CtrlCWhileTheInterpreterRunsEndsItAndRemovesTheListingFile) {
  add_file("OLD.LOG", now - 60 * day, now - 60 * day);
  write_file(control("listing"), "OLD.LOG\r\n");
  write_file(control("wait"), "");
  const std::string report = dir / "report";
  std::vector<std::string> args = {launch_exe};
  for (const std::string& a : cleaner_with_comspec(windows_path(standin_exe), "*.LOG")) args.push_back(a);
  BackgroundRun run(args, options, report);
  ASSERT_TRUE(wait_for_file(control("ready")));
  ASSERT_TRUE(exists(dir / "run/__OLDWRK.DOC"));
  const pid_t tool = find_windows_process(windows_path(purgeold2_exe), d());
  ASSERT_GT(tool, 0);
  kill(tool, SIGINT);
  EXPECT_EQ(run.finish(), 0xC000013A & 0xFF) << "STATUS_CONTROL_C_EXIT, as Windows ends on Ctrl-C";
  EXPECT_FALSE(exists(dir / "run/__OLDWRK.DOC"));
  EXPECT_EQ(read_file(report), "");
  EXPECT_EQ(left(), std::vector<std::string>{"OLD.LOG"});
  write_file(control("go"), "");
  usleep(500000);
  EXPECT_FALSE(exists(control("after"))) << "the interpreter went on";
}

// The first run from a current directory holds it while its interpreter runs: a second run
// from there waits for it (saying so on standard error after a second), lists and deletes
// nothing meanwhile, and then cleans its own directory; both end with status 0.
TEST_F(WineTest, SecondRunFromTheSameCurrentDirectoryWaitsForTheFirst) {
  add_file("OLD.LOG", now - 60 * day, now - 60 * day);
  const std::string other = dir / "other";
  std::filesystem::create_directory(other);
  write_file(other + "/OLD2.LOG", "OLD2.LOG");
  set_times(other + "/OLD2.LOG", now - 60 * day, now - 60 * day);
  write_file(control("listing"), "OLD.LOG\r\n");
  write_file(control("wait"), "");
  const std::string report = dir / "report";
  std::vector<std::string> args = {launch_exe};
  for (const std::string& a : cleaner_with_comspec(windows_path(standin_exe), "*.LOG")) args.push_back(a);
  BackgroundRun first(args, options, report);
  ASSERT_TRUE(wait_for_file(control("ready")));
  auto second = std::async(std::launch::async, [&] {
    return run_windows(purgeold2_exe, {windows_path(other), "*.LOG", "30"}, options);
  });
  const bool waited = second.wait_for(std::chrono::seconds(4)) == std::future_status::timeout;
  const bool untouched = exists(other + "/OLD2.LOG");
  write_file(control("go"), "");
  EXPECT_EQ(first.finish(), 0);
  const RunResult r = second.get();
  EXPECT_TRUE(waited) << "the second run ended while the first listed";
  EXPECT_TRUE(untouched);
  EXPECT_EQ(read_file(report), summary(1, 1, 1));
  EXPECT_EQ(r.out, summary(1, 1, 1));
  EXPECT_EQ(r.err, "purgeold2: waiting for another run in the current directory to end\n");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(left().empty());
  EXPECT_TRUE(list_dir(other).empty());
}

// A write to a pipe whose reader has gone fails; the run goes on to its end.
TEST_F(WineTest, ClosedStandardOutputDoesNotEndTheRun) {
  add_file("OLD.LOG", now - 60 * day, now - 60 * day);
  write_file(control("listing"), "GONE.LOG\r\nOLD.LOG\r\n");   // an error line comes first
  std::vector<std::string> args = {launch_exe};
  for (const std::string& a : cleaner_with_comspec(windows_path(standin_exe), "*.LOG")) args.push_back(a);
  BackgroundRun run(args, options, "");
  EXPECT_EQ(run.finish(), 1);   // the pass ends; the report that was lost makes it 1
  EXPECT_TRUE(left().empty());
}

// COMSPEC counts when it is an absolute path naming a file; the program-name string then
// reaches the interpreter in double quotes when it holds a blank. Otherwise the tool runs
// the system's own cmd.exe, never one from the working directory.
TEST_F(WineTest, InterpreterIsComspecOrTheSystemsOwn) {
  std::filesystem::create_directory(dir / "run/my tools");
  std::filesystem::copy_file(standin_exe, dir / "run/my tools/standin.exe");
  std::filesystem::copy_file(standin_exe, dir / "run/cmd.exe");
  write_file(control("listing"), "OLD.LOG\r\n");
  const std::string blank_path = windows_path(dir / "run/my tools/standin.exe");
  struct Case { std::string comspec; bool stand_in_runs; } cases[] = {
      {blank_path, true},
      {"standin.exe", false},                             // relative
      {"cmd.exe", false},                                 // relative, and there is one here
      {windows_path(dir / "run"), false},                 // a directory
      {windows_path(dir / "run/missing.exe"), false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(control("args"));
    add_file("OLD.LOG", now - 60 * day, now - 60 * day);
    std::filesystem::copy_file(standin_exe, dir / "run/standin.exe",
                               std::filesystem::copy_options::overwrite_existing);
    RunResult r = run_launched(cleaner_with_comspec(c.comspec, "*.LOG"));
    EXPECT_EQ(r.out, summary(1, 1, 1)) << c.comspec;
    EXPECT_TRUE(left().empty()) << c.comspec;
    if (c.stand_in_runs)
      EXPECT_EQ(read_file(control("args")), "\"" + blank_path + "\" /c " + listing_command("*.LOG"));
    else
      EXPECT_FALSE(exists(control("args"))) << c.comspec << ": the stand-in ran";
  }
}

// These show Wine's behaviour, not the tools': Wine follows a Linux symbolic link where a
// Windows program cannot see one, so the cleaner under Wine judges and deletes whatever the
// link leads to. Anyone who can write the cleaned directory, a directory on its path or the
// current directory can point such a link elsewhere; that is why README tells to run the
// Windows build under Wine as root only where no one else can write.

// A link named like an old matching file is judged by its target's stamps, and the deletion
// removes the target; the link stays.
TEST_F(WineTest, UnderWineALinkInTheDirectoryIsJudgedByItsTargetAndTheTargetIsDeleted) {
  struct Case { time_t link_access, target_access; bool target_goes; } cases[] = {
      {now, now - 60 * day, true}, {now - 60 * day, now, false}};
  for (const Case& c : cases) {
    write_file(dir / "elsewhere.txt", "elsewhere");
    set_times(dir / "elsewhere.txt", c.target_access, c.target_access);
    std::filesystem::remove(in_d("OLD.DAT"));
    std::filesystem::create_symlink(dir / "elsewhere.txt", in_d("OLD.DAT"));
    set_times(in_d("OLD.DAT"), c.link_access, c.link_access);
    RunResult r = clean("*.DAT");
    EXPECT_EQ(r.out, summary(1, 1, c.target_goes ? 1 : 0)) << "target goes: " << c.target_goes;
    EXPECT_EQ(exists(dir / "elsewhere.txt"), !c.target_goes);
    EXPECT_TRUE(std::filesystem::is_symlink(in_d("OLD.DAT"))) << "the link itself stays";
  }
}

// A link on the path: the cleaner given shared\CACHE, a link to another directory, deletes
// that directory's old files.
TEST_F(WineTest, UnderWineALinkOnThePathLeadsTheCleanerIntoItsTargetDirectory) {
  std::filesystem::create_directory(dir / "shared");
  std::filesystem::create_directory(dir / "other");
  write_file(dir / "other/OLD.DAT", "other");
  set_times(dir / "other/OLD.DAT", now - 60 * day, now - 60 * day);
  std::filesystem::create_directory_symlink(dir / "other", dir / "shared/CACHE");
  RunResult r = run_windows(purgeold2_exe, {windows_path(dir / "shared/CACHE"), "*.DAT", "30"}, options);
  EXPECT_EQ(r.out, summary(1, 1, 1));
  EXPECT_TRUE(list_dir(dir / "other").empty()) << "the file of the link's target directory is deleted";
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "shared/CACHE"));
}

// A link at the listing name in the current directory: Wine's cmd.exe writes the listing
// through it, the cleaner takes what it reads there as its listing, and its deletion of the
// listing file at the end deletes the link's target.
TEST_F(WineTest, UnderWineALinkAtTheListingNameIsWrittenThroughAndItsTargetDeleted) {
  add_file("OLD.DAT", now - 60 * day, now - 60 * day);
  write_file(dir / "precious.txt", "precious");
  std::filesystem::create_symlink(dir / "precious.txt", dir / "run/__OLDWRK.DOC");
  RunResult r = clean("*.DAT");
  EXPECT_EQ(r.out, summary(1, 1, 1));
  EXPECT_TRUE(left().empty());
  EXPECT_FALSE(exists(dir / "precious.txt")) << "the link's target is deleted";
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "run/__OLDWRK.DOC"));
}

}  // namespace
