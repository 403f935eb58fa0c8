// What a run reports is what happened: a deletion that the host made and that failed, a
// report that could not be written, a listing file that could not be deleted at the end.
// Each says so on standard error and makes the status 1; standard output keeps its texts
// and the counts stay as they are.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

#include "fault_env.h"
#include "tool_texts.h"

namespace {

constexpr uid_t nobody = 65534;

class ReportFault : public FaultTest {
 protected:
  // The tree open to nobody, who runs the tool in a current directory of its own, over d,
  // which stays root's: nobody may read it and its files, but remove nothing from it.
  void run_as_nobody_over_roots_directory() {
    chmod(dir.path().c_str(), 0755);
    mkdir(run_dir.c_str(), 0700);
    ASSERT_EQ(chown(run_dir.c_str(), nobody, nobody), 0);
    options.cwd = run_dir;
  }

  // The tool's standard output goes to /dev/full, where every write fails (ENOSPC).
  RunResult into_full_device(const std::string& tool, const std::vector<std::string>& args) {
    std::vector<std::string> shell_args = {"-c", "exec \"$0\" \"$@\" > /dev/full", tool};
    shell_args.insert(shell_args.end(), args.begin(), args.end());
    return run_program("/bin/sh", shell_args, options);
  }

  // The options with fault_inject preloaded, counting in program (a basename) alone, and
  // its settings ("FAULT_INJECT_...=value") added.
  RunOptions injecting(const std::string& program, const std::vector<std::string>& settings) const {
    RunOptions faulty = options;
    const char* asan = std::getenv("ASAN_OPTIONS");   // the sanitized build: its runtime comes second
    faulty.set_env.push_back("ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") +
                             ":verify_asan_link_order=0");
    faulty.set_env.push_back("LD_PRELOAD=" + std::string(FAULT_INJECT_PATH));
    faulty.set_env.push_back("FAULT_INJECT_IN=" + program);
    faulty.set_env.insert(faulty.set_env.end(), settings.begin(), settings.end());
    return faulty;
  }

  const std::string run_dir = dir / "run";
};

TEST_F(ReportFault, DeletionThatFailsIsToldInListingOrderAndEndsWithStatus1) {
  if (!runs_as_root()) GTEST_SKIP() << needs_root_for_nobody;
  add_old("OLD1.TMP");
  add_old("OLD2.TMP");
  add_new("NEW.TMP");
  for (const char* name : {"OLD1.TMP", "OLD2.TMP", "NEW.TMP"}) chmod(in_d(name).c_str(), 0666);
  run_as_nobody_over_roots_directory();

  RunResult r = clean("*.TMP", {"--unprivileged"});
  EXPECT_EQ(r.out, summary(3, 3, 2));   // the counts are the rule's, as in any run
  EXPECT_EQ(r.err, "purgeold2: cannot delete \"" + d + "/OLD1.TMP\": Permission denied\n"
                   "purgeold2: cannot delete \"" + d + "/OLD2.TMP\": Permission denied\n");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(left(), (std::vector<std::string>{"NEW.TMP", "OLD1.TMP", "OLD2.TMP"}));
  // A verbose run names no deletion that failed.
  RunResult verbose = run_tool(purgeold2, {"--verbose", d, "*.TMP", "30"}, {"--unprivileged"});
  EXPECT_EQ(verbose.out, r.out);
  EXPECT_EQ(verbose.err, r.err);

  // A read-only file and a directory are the rule's to keep: no line, status 0.
  chmod(in_d("OLD1.TMP").c_str(), 0444);
  chmod(in_d("OLD2.TMP").c_str(), 0444);
  mkdir(in_d("OLDDIR.TMP").c_str(), 0755);
  set_times(in_d("OLDDIR.TMP"), long_ago, long_ago);
  r = clean("*.TMP", {"--unprivileged"});
  EXPECT_EQ(r.out, summary(4, 4, 3));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_status, 0);
}

TEST_F(ReportFault, ReportThatCannotBeWrittenIsToldAndThePassStillEnds) {
  add_old("OLD.TMP");
  add_new("NEW.TMP");
  RunResult r = into_full_device(purgeold2, {d, "*.TMP", "30"});
  EXPECT_EQ(r.err, "purgeold2: cannot write standard output: No space left on device\n");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(left(), std::vector<std::string>{"NEW.TMP"});   // what it deletes does not hang on what it prints

  r = into_full_device(datechk2, {d, "*.TMP"});
  EXPECT_EQ(r.err, "datechk2: cannot write standard output: No space left on device\n");
  EXPECT_EQ(r.exit_status, 1);
}

// The interpreter writes the listing and then takes the user's right to remove it.
TEST_F(ReportFault, ListingFileLeftAtTheEndIsToldAndEndsWithStatus1) {
  if (!runs_as_root()) GTEST_SKIP() << needs_root_for_nobody;
  add_old("OLD.TMP");
  run_as_nobody_over_roots_directory();
  chmod(d.c_str(), 0777);
  use_interpreter("OLD.TMP\r\n", "chmod 0555 .");
  chmod((dir / "fakecmd").c_str(), 0755);

  RunResult r = clean("*.TMP", {"--unprivileged"});
  EXPECT_EQ(r.out, summary(1, 1, 1));
  EXPECT_EQ(r.err, "purgeold2: cannot delete __OLDWRK.DOC: Permission denied\n");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(left().empty());
  chmod(run_dir.c_str(), 0700);
}

// The reason is the host's own word for the call that failed, not that of the OS/2 code
// it became (EIO, EMFILE and EAGAIN all became "Permission denied", ECHILD "error 128").
TEST_F(ReportFault, ReasonsAreTheHostsOwnWordsForTheCallThatFailed) {
  struct Case {
    const std::string& tool;
    const char* call;
    int at;             // the call's number in the run: the current directory's lock opens first
    int error_number;
    std::string line;   // the tool's line on standard error, from its start
  } cases[] = {
      {purgeold2, "open", 2, EIO, "purgeold2: cannot open __OLDWRK.DOC: Input/output error\n"},
      {purgeold2, "open", 2, EMFILE, "purgeold2: cannot open __OLDWRK.DOC: Too many open files\n"},
      {purgeold2, "posix_spawn", 1, EAGAIN, "purgeold2: cannot run "},
      {purgeold2, "waitpid", 1, ECHILD, "purgeold2: "},
      {purgeold2, "read", 1, EIO, "purgeold2: cannot read __OLDWRK.DOC: Input/output error\n"},
      {purgeold2, "unlinkat", 1, EROFS, "purgeold2: cannot delete \"" + d + "/OLD.TMP\": Read-only file system\n"},
      {purgeold2, "clock_gettime", 1, EPERM, "purgeold2: cannot read the clock: Operation not permitted\n"},
      {datechk2, "uname", 1, EFAULT, "datechk2: cannot read the system's version: Bad address\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + strerror(c.error_number));
    add_old("OLD.TMP");
    const RunOptions faulty = injecting(
        &c.tool == &purgeold2 ? "purgeold2" : "datechk2",
        {std::string("FAULT_INJECT_CALL=") + c.call, "FAULT_INJECT_AT=" + std::to_string(c.at),
         "FAULT_INJECT_AS=" + std::to_string(c.error_number)});
    const std::vector<std::string> args =
        &c.tool == &purgeold2 ? std::vector<std::string>{d, "*.TMP", "30"} : std::vector<std::string>{d, "*.TMP"};
    RunResult r = run_program(c.tool, args, faulty);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(strerror(c.error_number)), std::string::npos) << r.err;
    std::filesystem::remove_all(d);
    std::filesystem::create_directory(d);
  }
}

// Where no call gave an error, the reason says what happened: a read of nothing short of
// the listing file's size, a write that moved nothing (the tool's own, cmd's), a clock
// whose time the zone library could not convert, on the host's read of the clock or on
// the frame's forming of the cut-off. The file stays: no cut-off, nothing deleted.
TEST_F(ReportFault, ReasonsSayWhatHappenedWhereNoCallGaveAnError) {
  const time_t clock_now = time(nullptr);
  tm utc_now;
  gmtime_r(&clock_now, &utc_now);
  const std::string year = std::to_string(utc_now.tm_year + 1900);
  const std::string overflow = strerror(EOVERFLOW);
  const std::string clock_reads = "purgeold2: the clock reads " + year + "-";   // then "MM-DD hh:mm:ss"
  const std::string cannot_convert = ", which localtime_r cannot convert: " + overflow + "\n";
  struct Case {
    const char* program;
    const char* call;
    int at;
    const char* as;
    std::string start, end;   // the line on standard error: its start, then middle_length bytes
    size_t middle_length;     // of a date and time, then its end
  } cases[] = {
      {"purgeold2", "read", 1, "zero", "purgeold2: cannot read __OLDWRK.DOC: the file ended early", "\n", 0},
      {"purgeold2", "write", 1, "zero", "purgeold2: cannot write standard output: wrote nothing", "\n", 0},
      {"cmd", "write", 1, "zero", "cmd: cannot write __OLDWRK.DOC: wrote nothing", "\n", 0},
      {"purgeold2", "localtime_r", 1, nullptr,
       "purgeold2: cannot read the clock: localtime_r cannot convert it to local time: " + overflow, "\n", 0},
      {"purgeold2", "localtime_r", 2, nullptr, clock_reads, cannot_convert, 14},
      {"purgeold2", "localtime_r", 3, nullptr, clock_reads, cannot_convert, 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.call + " " + std::to_string(c.at));
    add_old("OLD.TMP");
    std::vector<std::string> settings = {std::string("FAULT_INJECT_CALL=") + c.call,
                                         "FAULT_INJECT_AT=" + std::to_string(c.at)};
    if (c.as != nullptr) settings.push_back(std::string("FAULT_INJECT_AS=") + c.as);
    const RunResult r = run_program(purgeold2, {d, "*.TMP", "30"}, injecting(c.program, settings));
    EXPECT_EQ(r.exit_status, 1);
    const size_t at = r.err.find(c.start);
    ASSERT_NE(at, std::string::npos) << r.err;
    const size_t end_at = at + c.start.size() + c.middle_length;
    EXPECT_EQ(r.err.substr(end_at, c.end.size()), c.end) << r.err;
    if (std::string(c.call) == "localtime_r") {
      EXPECT_EQ(left(), std::vector<std::string>{"OLD.TMP"});
    }
    std::filesystem::remove_all(d);
    std::filesystem::create_directory(d);
  }
}

// A stamp that the zone library could not convert stands for its own entry alone: B, a
// second name of A's file, reads and shows as in a clean run whichever of A's conversions
// failed (the packing of a stamp, its calendar seconds, a date of the report), though all
// three remember the instants they converted last.
TEST_F(ReportFault, FailedDateConversionIsNotRememberedForTheNextEqualStamps) {
  add_file(in_d("A.TMP"), long_ago);
  set_times(in_d("A.TMP"), long_ago, long_ago - day);   // born now: three stamps that differ
  std::filesystem::create_hard_link(in_d("A.TMP"), in_d("B.TMP"));
  const std::string log = dir / "calls.log";
  const RunResult clean = run_program(datechk2, {d, "A.TMP"}, injecting("datechk2", {"FAULT_INJECT_LOG=" + log}));
  std::istringstream calls(read_file(log));
  int a_conversions = 0;
  for (std::string line; std::getline(calls, line);)
    if (line.rfind("datechk2 localtime_r ", 0) == 0) ++a_conversions;
  ASSERT_GT(a_conversions, 0);

  const RunResult both = run_program(datechk2, {d, "*.TMP"}, options);
  const size_t b_start = both.out.find("Filespec:  B.TMP");
  ASSERT_NE(b_start, std::string::npos) << clean.out;
  const std::string b_entry = both.out.substr(b_start, both.out.find("\n\n", b_start) + 2 - b_start);
  for (int failing = 1; failing <= a_conversions; ++failing) {
    SCOPED_TRACE("localtime_r call " + std::to_string(failing));
    const RunResult r = run_program(datechk2, {d, "*.TMP"},
                                    injecting("datechk2", {"FAULT_INJECT_CALL=localtime_r",
                                                           "FAULT_INJECT_AT=" + std::to_string(failing)}));
    EXPECT_NE(r.out, both.out);   // A's entry shows the failure
    EXPECT_NE(r.out.find(b_entry), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.exit_status, 1);
  }
}

}  // namespace
