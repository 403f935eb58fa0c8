// datechk2 on real files: access and modification times set by the test, the birth
// time the file's own, the report compared byte for byte; key reads on a real terminal.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "checker_report.h"
#include "tool_run.h"
#include "tool_texts.h"

namespace {

// The stamp as the tools see it under TZ=UTC0.
using checker_report::date_text;

// Returns false and leaves *t untouched when the call fails or the file system reports no birth
// time. A symbolic link is read itself, not followed.
bool birth_time(const std::string& path, time_t* t) {
  struct statx info;
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &info) != 0) return false;
  // statx can succeed without a birth time, so only the returned mask tells whether stx_btime
  // holds one.
  if (!(info.stx_mask & STATX_BTIME)) return false;
  *t = info.stx_btime.tv_sec;
  return true;
}

// Builds one expected entry. The name fills 30 columns: "A.TXT" gets 25 blanks, and a name over 30
// characters would be cut.
std::string report_entry(const std::string& name, const std::string& d1, const std::string& d2,
                         const std::string& d3) {
  std::string padded = name;
  padded.resize(30, ' ');
  return "Filespec:  " + padded + "\n   Date1:  " + d1 + "   Date2:  " + d2 + "   Date3:  " + d3 + "\n";
}

std::string field(time_t t) { return " " + date_text(t); }
// Stands in the Date1 column for an access time of kLate. Its line break puts Date2 at the start
// of the next line.
const std::string blank_field = std::string(26, ' ') + "\n";

const std::string header = "\n***  Date Discrepancies EXIST!  ***\n\n";
const std::string pause_prompt = "\nPress any key to continue ... ";

class CheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir / "d");
    options.cwd = dir.path();
    options.set_env = {"TZ=UTC0"};
    // An inherited COMSPEC could otherwise decide which interpreter makes the listing.
    options.unset_env = {"COMSPEC"};
    // The probe lies outside "d", so it never shows up in the listings of that directory.
    write_file(dir / "probe", "");
    time_t ignored;
    if (!birth_time(dir / "probe", &ignored)) GTEST_SKIP() << "this file system keeps no birth time";
  }

  // A file with its own birth time and the given access and write times; its report entry.
  std::string add_file(const std::string& name, time_t access, time_t write) {
    const std::string path = dir / ("d/" + name);
    write_file(path, name);
    // The stamps are set after the write, which would itself change them. The birth time cannot be
    // set, so it is read back for the expected entry.
    set_times(path, access, write);
    time_t born = 0;
    birth_time(path, &born);
    return report_entry(name, access == kLate ? blank_field : field(access), field(born), field(write));
  }

  RunResult run_checker(const std::string& pattern = "*") {
    return run_program(datechk2, {dir / "d", pattern}, options);
  }

  // Beyond 2147483647, the last second that a signed 32-bit time can hold (in January 2038).
  static constexpr time_t kLate = 2209032000;  // 2040-01-01 12:00 UTC
  TempDir dir;
  RunOptions options;
};

// The birth time is the moment of the test, far from these dates, so whether access and write
// differ decides which files are reported.
TEST_F(CheckerTest, ReportsOnlyFilesWhoseThreeStampsAllDiffer) {
  const std::string a = add_file("A.TXT", utc(2001, 2, 3, 4, 5, 7), utc(1999, 12, 31, 23, 59, 58));
  add_file("B.TXT", utc(2005, 5, 5), utc(2005, 5, 5));        // access equals write
  add_file("C.TXT", utc(2005, 5, 5), utc(2005, 5, 5, 0, 0, 1));  // equal at two-second steps
  const std::string late = add_file("LATE.TXT", kLate, utc(2010, 1, 9, 8, 7, 6));
  RunResult r = run_checker();
  EXPECT_EQ(r.out, header + a + late + discrepancies + system_line());
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_FALSE(exists(dir / "__LSTWRK.DOC"));
}

TEST_F(CheckerTest, NothingToReport) {
  add_file("SAME.TXT", utc(2005, 5, 5), utc(2005, 5, 5));
  EXPECT_EQ(run_checker().out, no_discrepancies + system_line());
  EXPECT_EQ(run_checker("NONE*").out, no_discrepancies + system_line());
}

TEST_F(CheckerTest, UnreadableEntriesNeverBringAPause) {
  // A stand-in interpreter lists names that are not there; a long name is cut to 12.
  const std::string comspec = write_fake_interpreter(dir);
  std::string listing;
  for (int i = 0; i < 9; ++i) listing += "GONE" + std::to_string(i) + ".TXT\r\n";
  listing += "LONGER_THAN_TWELVE.TXT\r\n";
  write_file(dir / "listing", listing);
  options.set_env.push_back("COMSPEC=" + comspec);
  std::string expected;
  // Nine GONE names and the long one give ten failures, enough for two pages of four if failures
  // counted as entries.
  for (int i = 0; i < 10; ++i) expected += "Cannot access information ...\n";
  EXPECT_EQ(run_checker().out, expected + no_discrepancies + system_line());
}

TEST_F(CheckerTest, PagePauseAfterEveryFourthEntry) {
  std::string entries[5];
  for (int i = 0; i < 5; ++i)
    entries[i] = add_file("F" + std::to_string(i) + ".DOC", utc(2003, 1, 1 + i), utc(2002, 1, 1 + i));
  const std::string four = entries[0] + entries[1] + entries[2] + entries[3];
  // Renaming keeps the file's stamps, so entries[4] still holds when the file is moved back. With
  // F4.DOC away, the pause still follows the fourth entry though no entry comes after it.
  std::filesystem::rename(dir / "d/F4.DOC", dir / "F4.DOC");
  EXPECT_EQ(run_checker().out, header + four + pause_prompt + "\n" + discrepancies + system_line());
  std::filesystem::rename(dir / "F4.DOC", dir / "d/F4.DOC");
  EXPECT_EQ(run_checker().out,
            header + four + pause_prompt + "\n" + entries[4] + discrepancies + system_line());
}

TEST_F(CheckerTest, ListingFileInTheListedDirectoryIsTestedLikeAnyEntry) {
  const std::string path = dir / "OLD.DOC";
  write_file(path, "x");
  set_times(path, utc(2003, 3, 3), utc(2002, 2, 2));
  time_t born = 0;
  birth_time(path, &born);
  // The working directory is listed with a pattern that __LSTWRK.DOC matches too, yet the expected
  // report names OLD.DOC alone.
  RunResult r = run_program(datechk2, {".", "*.DOC"}, options);
  EXPECT_EQ(r.out, header + report_entry("OLD.DOC", field(utc(2003, 3, 3)), field(born), field(utc(2002, 2, 2))) +
                       discrepancies + system_line());
  EXPECT_FALSE(exists(dir / "__LSTWRK.DOC"));
}

// On a real terminal: the prompt shows, then the program waits for a key.
class CheckerKeysTest : public CheckerTest {
 protected:
  // Five reportable files are one more than a page, so a run has one pause amid the report and one
  // wait at its end.
  void add_five() {
    for (int i = 0; i < 5; ++i) add_file("K" + std::to_string(i) + ".DOC", utc(2003, 1, 1 + i), utc(2002, 1, 1 + i));
  }
};

TEST_F(CheckerKeysTest, WaitsAtEachPauseAndAtTheEnd) {
  add_five();
  PtyRun run(datechk2, {dir / "d", "*"}, options);
  ASSERT_TRUE(run.wait_for("Press any key to continue ... "));
  EXPECT_TRUE(run.stays_waiting(0.5));
  run.type("x");
  ASSERT_TRUE(run.wait_for("Mode.\r\nPress any key ..."));
  EXPECT_TRUE(run.stays_waiting(0.5));
  run.type("y");
  EXPECT_EQ(run.finish(), 0);
  // Only 'x' can be looked for: the prompts themselves contain a 'y', in "key".
  EXPECT_EQ(run.screen().find('x'), std::string::npos) << "keys are not echoed";
}

TEST_F(CheckerKeysTest, WaitsWithStandardOutputInAFile) {
  add_five();
  const std::string out = dir / "report.txt";
  PtyRun run(datechk2, {dir / "d", "*"}, options, out);
  EXPECT_TRUE(run.stays_waiting(1.0));
  // Read while the program still waits, so a prompt held back in an output buffer would be missing
  // here.
  EXPECT_NE(read_file(out).find(pause_prompt), std::string::npos) << "prompt written before the wait";
  run.type("x");
  EXPECT_TRUE(run.stays_waiting(0.5));
  run.type("y");
  EXPECT_EQ(run.finish(), 0);
  const std::string report = read_file(out);
  EXPECT_EQ(report.substr(report.size() - system_line().size()), system_line());
}

TEST_F(CheckerKeysTest, ArrowKeyAnswersThePauseAndTheNextRead) {
  add_five();
  PtyRun run(datechk2, {dir / "d", "*"}, options);
  ASSERT_TRUE(run.wait_for("Press any key to continue ... "));
  // A single arrow key sends two codes: the first answers the pause, the second the wait at the
  // end, so no further key is typed.
  run.type("\x1b[A");
  EXPECT_EQ(run.finish(5), 0) << "the last read takes the arrow's second code";
  EXPECT_NE(run.screen().find("Press any key ..."), std::string::npos);
}

TEST_F(CheckerKeysTest, NoTerminalNoWait) {
  add_five();
  RunOptions quick = options;
  // Five entries reach both the pause and the final wait, so a program that waited for a key would
  // run into this short limit.
  quick.timeout_seconds = 5;
  RunResult r = run_program(datechk2, {dir / "d", "*"}, quick);
  EXPECT_EQ(r.exit_status, 0);
}

}  // namespace
