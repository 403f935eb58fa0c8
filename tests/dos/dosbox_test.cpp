// PURGEOLD.COM inside DOSBox: the banner, a real purge through DOSBox's own COMMAND.COM,
// and the interpreter search and stamp reading with our stand-in interpreter FAKECMD.COM.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosbox.h"
#include "run.h"

namespace {

constexpr time_t day_seconds = 86400;
const std::string no_listing_file = "__OLDWRK.DOC";

time_t days_ago(int days) { return time(nullptr) - days * day_seconds; }

std::string failure_message(const std::string& command) {
  return crlf("Error executing \"" + command + "\"\nor opening __OLDWRK.DOC.\n");
}

// purgeold2's banner on this host, with the DOS build's usage word and line ends.
std::string expected_banner() {
  const RunResult host = run_program(PURGEOLD2_PATH, {PURGEOLD2_PATH});
  std::string banner = host.out;
  const std::string word = "type      purgeold2 ";
  const size_t at = banner.find(word);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) banner.replace(at, word.size(), "type      purgeold ");
  return crlf(banner);
}

// A machine with PURGEOLD.COM in C:\ and FAKECMD.COM at the given DOS paths.
struct FakeInterpreterMachine : DosMachine {
  explicit FakeInterpreterMachine(const std::vector<std::string>& interpreters) {
    copy_program(PURGEOLD_COM_PATH, "PURGEOLD.COM");
    for (const std::string& path : interpreters) copy_program(FAKECMD_COM_PATH, path);
  }
};

// ---------------------------------------------------------------------------------------

using DosRuns = std::vector<std::pair<std::string, std::string>>;   // capture, arguments

// Each run ends with three beeps, the banner and status 8, and nothing is listed.
void expect_usage_errors(const DosRuns& runs) {
  FakeInterpreterMachine dos({"SHELL.COM"});
  dos.set("COMSPEC", "C:\\SHELL.COM");
  for (const auto& run : runs) dos.run("PURGEOLD.COM" + run.second, run.first);
  ASSERT_NO_FATAL_FAILURE(dos.start());

  const std::string banner = expected_banner();
  const std::string opening =
      "\a\a\a\r\n\r\nUsage ERROR!\r\ntype      purgeold pathspec filename maxdays\r\n\r\n";
  ASSERT_EQ(banner.substr(0, opening.size()), opening);
  for (const auto& run : runs) {
    EXPECT_EQ(dos.output(run.first), banner) << run.first;
    EXPECT_EQ(dos.status(run.first), 8) << run.first;
  }
  EXPECT_FALSE(dos.exists("RAN.TXT")) << "the usage path runs no command";
}

// A wrong count, and a pathspec whose literal reading would clean elsewhere than the user
// named: an empty one (the root) or one cut to its parent.
TEST(DosUsage, WrongCountOrAPathspecEmptyOrTooLongIsAUsageError) {
  expect_usage_errors({{"NONE", ""},
                       {"TWO", " C:\\ *.*"},
                       {"FOUR", " C:\\ *.* 30 EXTRA"},
                       {"EMPTY", " \"\" *.* 30"},
                       {"LONGPATH", " C:\\" + std::string(99, 'P') + " *.* 30"}});
}

// The DOS program has no --verbose: it is an unknown option. An option is taken once,
// and --help alone.
TEST(DosUsage, OptionUnknownOrRepeatedIsAUsageError) {
  expect_usage_errors({{"VERBOSE", " --verbose C:\\ *.* 30"},
                       {"VERBDRY", " --verbose --dry-run C:\\ *.* 30"},
                       {"DRYVERB", " --dry-run --verbose C:\\ *.* 30"},
                       {"DRYDRY", " --dry-run --dry-run C:\\ *.* 30"},
                       {"HELPMORE", " --help C:\\ *.* 30"}});
}

// Options come before the arguments: a word that reads as one names no directory or
// pattern unless "--" came first, and "--" is no argument.
TEST(DosUsage, OptionAmongTheArgumentsIsAUsageError) {
  expect_usage_errors({{"DRYLAST", " C:\\ *.* 30 --dry-run"},
                       {"OPTDIR", " --X *.* 30"},
                       {"OPTPAT", " C:\\ --X 30"},
                       {"DASHES", " -- C:\\ *.*"}});
}

// DIR reads a '/' anywhere in its argument as a switch: "Illegal switch" would be listed.
TEST(DosUsage, PathspecWithASlashIsAUsageError) {
  expect_usage_errors({{"SWITCH", " C:/DOCS *.DOC 30"}, {"ROOTSW", " / *.DOC 30"}});
}

// A pattern empty (every name), cut to another one, or with a path part or a drive, that
// would list names of another directory.
TEST(DosUsage, PatternEmptyTooLongOrWithAPathIsAUsageError) {
  expect_usage_errors({{"EMPTYPAT", " C:\\ \"\" 30"},
                       {"LONGNAME", " C:\\ DATA????.LOGS 30"},
                       {"SUBDIR", " C:\\ SUB\\*.DOC 30"},
                       {"SLASH", " C:\\ SUB/*.DOC 30"},
                       {"DRIVE", " C:\\ C:*.DOC 30"}});
}

// The DOS program's help: shorter than purgeold2's, without --verbose.
const std::string dos_help = crlf(
    "Usage: purgeold [--dry-run] pathspec filename maxdays\n"
    "       purgeold --help | /? | --version\n"
    "\n"
    "Deletes each file of pathspec that matches filename (at most 12 characters;\n"
    "* and ? are wildcards) and was last written more than maxdays days ago.\n"
    "\n"
    "Options:\n"
    "  --dry-run   before the arguments: names what a run would delete, deletes none\n"
    "  --help, /?  alone: prints this help\n"
    "  --version   alone: prints the version\n"
    "\n"
    "SET DIRKEEP_PREVIEW=1 asks for a preview as --dry-run does.\n"
    "Exit status: 0 a run that listed the directory, 1 the listing failed or\n"
    "something the run did could not be done, 8 a usage error.\n"
    "Manual page: purgeold(1) on Linux, or README.md\n");

// /? as DOS programs take it, and --help, give the help; --version the version line; each
// ends with status 0 and runs nothing.
TEST(DosUsage, HelpAndVersionAsTheOnlyArgumentEndWithStatus0) {
  FakeInterpreterMachine dos({"SHELL.COM"});
  dos.set("COMSPEC", "C:\\SHELL.COM");
  const DosRuns runs = {{"SLASH", " /?"}, {"HELP", " --help"}, {"VERSION", " --version"}};
  for (const auto& run : runs) dos.run("PURGEOLD.COM" + run.second, run.first);
  ASSERT_NO_FATAL_FAILURE(dos.start());
  EXPECT_EQ(dos.output("SLASH"), dos_help);
  EXPECT_EQ(dos.output("HELP"), dos_help);
  EXPECT_EQ(dos.output("VERSION"), crlf("purgeold (dirkeep) " + std::string(DIRKEEP_VERSION) + "\n"));
  for (const auto& run : runs) EXPECT_EQ(dos.status(run.first), 0) << run.first;
  EXPECT_FALSE(dos.exists("RAN.TXT")) << "nothing is run";
}

TEST(DosUsage, MaxdaysWithMinusSignOrNoDigitIsAUsageError) {
  DosRuns runs;
  for (const char* value : {"-5", "-0", "+", "X7", "\"  -7\""})
    runs.push_back({"BAD" + std::to_string(runs.size()), std::string(" C:\\ *.* ") + value});
  expect_usage_errors(runs);
}

// ---------------------------------------------------------------------------------------
// A real purge: DOSBox's own COMMAND.COM writes the listing.

struct PurgeCase {
  const char* name;
  const char* host_tz;    // DOSBox's clock and its file stamps follow the host's zone
  const char* dos_tz;     // TZ inside DOS; empty: unset
  const char* maxdays;    // as typed
};

class DosPurge : public testing::TestWithParam<PurgeCase> {};

TEST_P(DosPurge, DeletesExactlyTheFilesOlderThanTheCutOff) {
  const PurgeCase& c = GetParam();
  DosMachine dos;
  dos.copy_program(PURGEOLD_COM_PATH, "PURGEOLD.COM");
  dos.make_directory("WORK");
  dos.write_aged("WORK\\OLD.TXT", days_ago(100));
  dos.write_aged("WORK\\OLDER.DAT", days_ago(400));
  dos.write_aged("WORK\\ABCDEFGH.TXT", days_ago(31) - 3 * 3600);
  dos.write_aged("WORK\\NEW.TXT", days_ago(1));
  dos.write_aged("WORK\\RECENT.DAT", days_ago(29) + 3 * 3600);
  dos.write_aged("WORK\\FUTURE.TXT", utc(2100, 1, 1));   // past 2037: never older
  dos.make_directory("WORK\\SUB");
  set_times(dos.host("WORK\\SUB"), days_ago(100), days_ago(100));
  // The current directory listed: the listing file is among the entries and passed over.
  dos.make_directory("HERE");
  dos.write_aged("HERE\\A.DOC", days_ago(100));
  dos.write_aged("HERE\\B.DOC", days_ago(2));

  if (*c.dos_tz != '\0') dos.set("TZ", c.dos_tz);
  dos.run(std::string("PURGEOLD.COM C:\\WORK *.* ") + c.maxdays, "PURGE");
  dos.line("cd HERE");
  dos.run(std::string("..\\PURGEOLD.COM . *.DOC ") + c.maxdays, "..\\HERE");
  dos.line("cd \\");
  ASSERT_NO_FATAL_FAILURE(dos.start(c.host_tz));

  EXPECT_EQ(dos.output("PURGE"), dos_summary(7, 7, 4));
  EXPECT_EQ(dos.status("PURGE"), 0);
  EXPECT_EQ(list_dir(dos.host("WORK")),
            (std::vector<std::string>{"FUTURE.TXT", "NEW.TXT", "RECENT.DAT", "SUB"}))
      << "the subdirectory counts as deleted and stays";
  EXPECT_FALSE(dos.exists(no_listing_file));

  EXPECT_EQ(dos.output("HERE"), dos_summary(2, 2, 1));
  EXPECT_EQ(list_dir(dos.host("HERE")), (std::vector<std::string>{"B.DOC"}));
}

INSTANTIATE_TEST_SUITE_P(
    ZonesAndMaxdays, DosPurge,
    testing::Values(PurgeCase{"Utc", "UTC", "", "30"},
                    PurgeCase{"NewYorkQuotedBlanks", "EST5EDT", "EST5EDT", "\"   30\""},
                    PurgeCase{"BerlinPlusSign", "CET-1CEST,M3.5.0,M10.5.0/3",
                              "CET-1CEST,M3.5.0,M10.5.0/3", "+30"},
                    PurgeCase{"UtcLettersAfterDigits", "UTC", "", "30DAYS"}),
    [](const testing::TestParamInfo<PurgeCase>& param_info) {
      return std::string(param_info.param.name);
    });

// DOSBox deletes a host file whatever its permission bits say, so the file that DOS must
// refuse to delete is made immutable on the host.
class ImmutableFile {
 public:
  explicit ImmutableFile(const std::string& path) : path_(path) { made_ = set_flag(true); }
  ~ImmutableFile() {
    if (made_) set_flag(false);
  }
  bool made() const { return made_; }

 private:
  bool set_flag(bool on) {
    const int fd = open(path_.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
  }
  std::string path_;
  bool made_ = false;
};

TEST(DosPurge, FileThatDosRefusesToDeleteCountsAsDeletedAndStays) {
  DosMachine dos;
  dos.copy_program(PURGEOLD_COM_PATH, "PURGEOLD.COM");
  dos.make_directory("WORK");
  dos.write_aged("WORK\\KEPT.TXT", days_ago(100));
  dos.write_aged("WORK\\GONE.TXT", days_ago(100));
  ImmutableFile kept(dos.host("WORK\\KEPT.TXT"));
  if (!kept.made()) GTEST_SKIP() << "this host cannot make a file immutable";
  dos.run("PURGEOLD.COM C:\\WORK *.TXT 30", "PURGE");
  ASSERT_NO_FATAL_FAILURE(dos.start());

  EXPECT_EQ(dos.output("PURGE"), dos_summary(2, 2, 2));
  EXPECT_EQ(list_dir(dos.host("WORK")), (std::vector<std::string>{"KEPT.TXT"}));
}

// SET DIRKEEP_PREVIEW=1, and --dry-run: the same counts, a line for each file that a plain
// run then deletes (not for the subdirectory, which DOS would refuse), and nothing
// deleted. "--" before the arguments changes nothing of a run.
TEST(DosPurge, PreviewNamesWhatAPlainRunThenDeletes) {
  DosMachine dos;
  dos.copy_program(PURGEOLD_COM_PATH, "PURGEOLD.COM");
  dos.make_directory("WORK");
  dos.write_aged("WORK\\OLD.TXT", days_ago(100));
  dos.write_aged("WORK\\NEW.TXT", days_ago(1));
  dos.make_directory("WORK\\SUB");
  set_times(dos.host("WORK\\SUB"), days_ago(100), days_ago(100));
  dos.set("DIRKEEP_PREVIEW", "1");
  dos.run("PURGEOLD.COM C:\\WORK *.* 30", "PREVIEW");
  dos.set("DIRKEEP_PREVIEW", "");
  dos.run("PURGEOLD.COM --dry-run -- C:\\WORK *.* 30", "DRYRUN");
  dos.line("copy C:\\WORK\\OLD.TXT C:\\KEPT.TXT");
  dos.run("PURGEOLD.COM -- C:\\WORK *.* 30", "PLAIN");
  ASSERT_NO_FATAL_FAILURE(dos.start());

  for (const char* preview : {"PREVIEW", "DRYRUN"})
    EXPECT_EQ(dos.output(preview),
              crlf("Would delete \"C:\\WORK\\OLD.TXT\"\n") + dos_summary(3, 3, 2) +
                  crlf("\nNo listed file was deleted: this run was a preview.\n"))
        << preview;
  EXPECT_TRUE(dos.exists("KEPT.TXT")) << "the previews left OLD.TXT in place";
  EXPECT_EQ(dos.output("PLAIN"), dos_summary(3, 3, 2));
  EXPECT_EQ(list_dir(dos.host("WORK")), (std::vector<std::string>{"NEW.TXT", "SUB"}));
}

// ---------------------------------------------------------------------------------------
// The interpreter: which program runs, and with which command tail. FAKECMD.COM records
// its own path and its tail in RAN.TXT and leaves an empty listing.

const std::string data_command = "DIR /b C:\\DATA\\*.* > __OLDWRK.DOC";
const std::string data_run = "PURGEOLD.COM C:\\DATA *.* 30";

// The one line that the interpreter recorded: its path, then its tail.
std::string ran(const std::string& program) {
  return program + " /c " + data_command + "\r\n";
}

TEST(DosInterpreter, WithoutComspecCommandComFromTheCurrentDirectoryFirst) {
  FakeInterpreterMachine dos({"COMMAND.COM", "BIN\\COMMAND.COM"});
  dos.set("COMSPEC", "");
  dos.set("PATH", "C:\\BIN");
  dos.run(data_run, "RUN");
  ASSERT_NO_FATAL_FAILURE(dos.start());
  EXPECT_EQ(dos.read("RAN.TXT"), ran("C:\\COMMAND.COM"));
  EXPECT_EQ(dos.output("RUN"), dos_summary(0, 0, 0));
  EXPECT_FALSE(dos.exists(no_listing_file));
}

TEST(DosInterpreter, WithoutComspecThenAlongPath) {
  FakeInterpreterMachine dos({"TOOLS\\COMMAND.COM", "BIN\\COMMAND.COM"});
  dos.set("COMSPEC", "");
  dos.set("PATH", "C:\\NONE;;C:\\TOOLS\\;C:\\BIN");
  dos.run(data_run, "RUN");
  ASSERT_NO_FATAL_FAILURE(dos.start());
  EXPECT_EQ(dos.read("RAN.TXT"), ran("C:\\TOOLS\\COMMAND.COM"));
  EXPECT_EQ(dos.output("RUN"), dos_summary(0, 0, 0));
}

TEST(DosInterpreter, OnlyTheFirst127CharactersOfPathAreSearched) {
  // Missing directories, then C:\BIN: whole within 127 characters, or cut.
  for (const bool fits : {true, false}) {
    SCOPED_TRACE(fits ? "C:\\BIN within 127" : "C:\\BIN cut at 127");
    FakeInterpreterMachine dos({"BIN\\COMMAND.COM"});
    std::string path;
    while (path.size() + 9 < (fits ? 120u : 124u)) path += "C:\\NONE\\;";
    path += std::string((fits ? 120u : 124u) - path.size(), 'N') + ";C:\\BIN";
    ASSERT_EQ(path.size(), fits ? 127u : 131u);
    dos.set("COMSPEC", "");
    dos.set("PATH", path);
    dos.run(data_run, "RUN");
    ASSERT_NO_FATAL_FAILURE(dos.start());
    if (fits) {
      EXPECT_EQ(dos.read("RAN.TXT"), ran("C:\\BIN\\COMMAND.COM"));
      EXPECT_EQ(dos.output("RUN"), dos_summary(0, 0, 0));
    } else {
      EXPECT_FALSE(dos.exists("RAN.TXT"));
      EXPECT_EQ(dos.output("RUN"), failure_message(data_command) + dos_summary(0, 0, 0));
    }
  }
}

TEST(DosInterpreter, ComspecNamingAMissingFileFallsBackToCommandCom) {
  FakeInterpreterMachine dos({"COMMAND.COM"});
  dos.set("COMSPEC", "C:\\GONE\\SHELL.COM");
  dos.run(data_run, "RUN");
  ASSERT_NO_FATAL_FAILURE(dos.start());
  EXPECT_EQ(dos.read("RAN.TXT"), ran("C:\\COMMAND.COM"));
}

TEST(DosInterpreter, ComspecWithoutExtensionTriesComThenExe) {
  FakeInterpreterMachine dos({"BIN\\SHELL.COM", "COMMAND.COM"});
  write_exe_of_com(FAKECMD_COM_PATH, dos.host("BIN\\SHELL.EXE"), 0x1000);
  dos.set("COMSPEC", "C:\\BIN\\SHELL");
  dos.run(data_run, "BOTH");
  dos.line("del C:\\BIN\\SHELL.COM");
  dos.run(data_run, "EXEONLY");
  ASSERT_NO_FATAL_FAILURE(dos.start());
  EXPECT_EQ(dos.read("RAN.TXT"),
            ran("C:\\BIN\\SHELL.COM") + ran("C:\\BIN\\SHELL.EXE"));
  EXPECT_EQ(dos.output("BOTH"), dos_summary(0, 0, 0));
  EXPECT_EQ(dos.output("EXEONLY"), dos_summary(0, 0, 0));
}

TEST(DosInterpreter, ComspecThatDosCannotLoadEndsTheSearch) {
  FakeInterpreterMachine dos({"COMMAND.COM"});
  write_exe_of_com(FAKECMD_COM_PATH, dos.host("HUGE.EXE"), 0xFFFF);   // more than DOS has
  dos.set("COMSPEC", "C:\\HUGE.EXE");
  dos.run(data_run, "RUN");
  ASSERT_NO_FATAL_FAILURE(dos.start());
  EXPECT_FALSE(dos.exists("RAN.TXT")) << "no search for COMMAND.COM after such a failure";
  EXPECT_EQ(dos.output("RUN"), failure_message(data_command) + dos_summary(0, 0, 0));
  EXPECT_EQ(dos.status("RUN"), 1);
}

TEST(DosInterpreter, InterpreterEndingWithNonZeroCodeIsAFailedListing) {
  FakeInterpreterMachine dos({"SHELL.COM"});
  dos.set("COMSPEC", "C:\\SHELL.COM");
  dos.set("FAKERC", "3");
  dos.run(data_run, "RUN");
  ASSERT_NO_FATAL_FAILURE(dos.start());
  EXPECT_EQ(dos.read("RAN.TXT"), ran("C:\\SHELL.COM"));
  EXPECT_EQ(dos.output("RUN"), failure_message(data_command) + dos_summary(0, 0, 0));
  EXPECT_EQ(dos.status("RUN"), 1);
  EXPECT_FALSE(dos.exists(no_listing_file));
}

TEST(DosInterpreter, ListingCommandOf121CharactersRunsAnd122DoesNot) {
  FakeInterpreterMachine dos({"SHELL.COM"});
  dos.set("COMSPEC", "C:\\SHELL.COM");
  const std::string pattern = "ABCDEFGH.TXT";
  const std::string prefix_87 = "C:\\" + std::string(83, 'P') + "\\";
  const std::string prefix_88 = "C:\\" + std::string(84, 'P') + "\\";
  dos.run("PURGEOLD.COM " + prefix_87 + " " + pattern + " 30", "RUNS");
  dos.run("PURGEOLD.COM " + prefix_88 + " " + pattern + " 30", "TOOLONG");
  ASSERT_NO_FATAL_FAILURE(dos.start());

  const std::string command_121 = "DIR /b " + prefix_87 + pattern + " > __OLDWRK.DOC";
  const std::string command_122 = "DIR /b " + prefix_88 + pattern + " > __OLDWRK.DOC";
  ASSERT_EQ(command_121.size(), 121u);
  EXPECT_EQ(dos.read("RAN.TXT"), "C:\\SHELL.COM /c " + command_121 + "\r\n")
      << "only the first run starts the interpreter";
  EXPECT_EQ(dos.output("RUNS"), dos_summary(0, 0, 0));
  EXPECT_EQ(dos.status("RUNS"), 0);
  EXPECT_EQ(dos.output("TOOLONG"), failure_message(command_122) + dos_summary(0, 0, 0));
  EXPECT_EQ(dos.status("TOOLONG"), 1);
}

// ---------------------------------------------------------------------------------------

TEST(DosStamps, PathPrefixWithWildcardFailsEveryEntry) {
  FakeInterpreterMachine dos({"SHELL.COM"});
  dos.make_directory("DIR");
  dos.write_aged("DIR\\A.TXT", days_ago(100));
  dos.write_aged("DIR\\B.TXT", days_ago(100));
  dos.write("CANNED.LST", "A.TXT\r\nB.TXT\r\n");
  dos.set("COMSPEC", "C:\\SHELL.COM");
  dos.run("PURGEOLD.COM C:\\D?R *.TXT 30", "RUN");
  ASSERT_NO_FATAL_FAILURE(dos.start());

  EXPECT_EQ(dos.output("RUN"), crlf("\a\aError accessing \"C:\\D?R\\A.TXT\"\n"
                                    "\a\aError accessing \"C:\\D?R\\B.TXT\"\n") +
                                   dos_summary(2, 0, 0));
  EXPECT_TRUE(dos.exists("DIR\\A.TXT"));
  EXPECT_TRUE(dos.exists("DIR\\B.TXT"));
}

TEST(DosStamps, DirectoryThatFindFirstDoesNotReturnIsDated1980) {
  // DOSBox's find-first returns no entry for "C:\SUB\", though it can be made the
  // current directory; the listing names it so, once with the drive, once without.
  FakeInterpreterMachine dos({"SHELL.COM"});
  dos.make_directory("SUB");
  dos.write("WORK\\CANNED.LST", "SUB\\\r\nNOSUCH\\\r\n");
  dos.set("COMSPEC", "C:\\SHELL.COM");
  // 1 January 1980 00:00:00 lies before the cut-off of whole_days and not before that of
  // one day more (UTC on the host and in DOS).
  // (Not in the last minute of a day, so that the run is over before the day turns.)
  while ((time(nullptr) - utc(1980, 1, 1)) % day_seconds > day_seconds - 60) sleep(1);
  const time_t since_1980 = time(nullptr) - utc(1980, 1, 1);
  const std::string whole_days = std::to_string(since_1980 / day_seconds);
  const std::string one_day_more = std::to_string(since_1980 / day_seconds + 1);
  dos.line("cd WORK");
  dos.run("..\\PURGEOLD.COM C: * " + whole_days, "..\\BEFORE");
  dos.run("..\\PURGEOLD.COM C: * " + one_day_more, "..\\AFTER");
  dos.run("..\\PURGEOLD.COM \\ * " + whole_days, "..\\NODRIVE");
  dos.line("cd > ..\\CWD.TXT");
  ASSERT_NO_FATAL_FAILURE(dos.start());

  EXPECT_EQ(dos.output("BEFORE"),
            crlf("\a\aError accessing \"C:\\NOSUCH\\\"\n") + dos_summary(2, 1, 1));
  EXPECT_EQ(dos.output("AFTER"),
            crlf("\a\aError accessing \"C:\\NOSUCH\\\"\n") + dos_summary(2, 1, 0));
  EXPECT_EQ(dos.output("NODRIVE"),
            crlf("\a\aError accessing \"\\NOSUCH\\\"\n") + dos_summary(2, 1, 1));
  EXPECT_EQ(dos.read("CWD.TXT"), "C:\\WORK\r\n") << "the current directory is put back";
  EXPECT_TRUE(dos.exists("SUB"));
}

TEST(DosListing, CtrlZAnywhereEndsTheListingData) {
  FakeInterpreterMachine dos({"SHELL.COM"});
  dos.write_aged("DATA\\OLD1.TXT", days_ago(100));
  dos.write_aged("DATA\\OLD2.TXT", days_ago(100));
  dos.write("CANNED.LST", "OLD1.TXT\r\n\x1aOLD2.TXT\r\n");
  dos.set("COMSPEC", "C:\\SHELL.COM");
  dos.run(data_run, "RUN");
  ASSERT_NO_FATAL_FAILURE(dos.start());
  EXPECT_EQ(dos.output("RUN"), dos_summary(1, 1, 1));
  EXPECT_EQ(list_dir(dos.host("DATA")), (std::vector<std::string>{"OLD2.TXT"}));
}

TEST(DosStartup, DosBefore2EndsAtOnceWithoutOutput) {
  FakeInterpreterMachine dos({"SHELL.COM"});
  dos.set("COMSPEC", "C:\\SHELL.COM");
  dos.line("ver set 1 0");
  dos.run("PURGEOLD.COM", "USAGE");
  dos.run(data_run, "RUN");
  dos.line("ver set 5 0");
  ASSERT_NO_FATAL_FAILURE(dos.start());
  EXPECT_EQ(dos.output("USAGE"), "");
  EXPECT_EQ(dos.output("RUN"), "");
  EXPECT_FALSE(dos.exists("RAN.TXT"));
}

}  // namespace
