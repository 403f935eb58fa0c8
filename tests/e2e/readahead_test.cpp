// The checker reads stamps ahead of their turn on threads of its own: its report is still
// the report of reads made in turn, in listing order, on many names of both shapes; and a
// page after a key is read after that key, whatever changed while the key was awaited.
// (Names that vanish, faults and signals while the threads read: tests/fault.)
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "checker_report.h"
#include "tool_run.h"

namespace {

namespace report = checker_report;

bool keeps_birth_times(const std::string& dir) {
  write_file(dir + "/PROBE", "");
  struct statx info;
  const bool kept = statx(AT_FDCWD, (dir + "/PROBE").c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME,
                          &info) == 0 && (info.stx_mask & STATX_BTIME) != 0;
  std::filesystem::remove(dir + "/PROBE");
  return kept;
}

// Where two long texts first differ, with some of each around it.
std::string first_difference(const std::string& got, const std::string& wanted) {
  std::size_t at = 0;
  while (at < got.size() && at < wanted.size() && got[at] == wanted[at]) ++at;
  const std::size_t from = at > 200 ? at - 200 : 0;
  return "at byte " + std::to_string(at) + " of " + std::to_string(got.size()) + " (wanted " +
         std::to_string(wanted.size()) + ")\ngot:\n" + got.substr(from, 400) + "\nwanted:\n" +
         wanted.substr(from, 400);
}

int prompts_in(const std::string& text) {
  int count = 0;
  for (std::size_t at = text.find("Press any key"); at != std::string::npos;
       at = text.find("Press any key", at + 1))
    ++count;
  return count;
}

class CheckerReadsAhead : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(d);
    if (!keeps_birth_times(d)) GTEST_SKIP() << "this file system keeps no birth time";
    options.cwd = dir.path();
    options.set_env = {"TZ=UTC0", "LC_ALL=C.UTF-8"};
    options.unset_env = {"COMSPEC"};
  }

  TempDir dir;
  const std::string d = dir / "d";
  RunOptions options;
};

// Every file's stamps are its own: a read handed to another name, or in another order,
// changes the report. (Under ThreadSanitizer, make tsan, these are its runs.)
TEST_F(CheckerReadsAhead, ReportOfManyNamesIsTheReportOfReadsInTurn) {
  struct Case {
    int count;
    std::function<std::string(int)> name_of;
    const char* pattern;
  };
  const Case cases[] = {{20000, report::short_name, "*.DOC"}, {100000, report::log_name, "*.log"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " names like " + c.name_of(1));
    std::filesystem::remove_all(d);
    std::filesystem::create_directory(d);
    const std::vector<std::string> names = report::make_tree(d, c.count, c.name_of);
    options.timeout_seconds = 120;   // a sanitizer's build is slower
    const RunResult r = run_program(datechk2, {d, c.pattern}, options);
    const std::string wanted = report::whole(report::body(d, names));
    EXPECT_TRUE(r.out == wanted) << first_difference(r.out, wanted);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_status, 0);
  }
}

// The first page is out and its key awaited while the names after it change: some go,
// one stops differing, one starts, one is given other stamps. What the threads had read of
// them before the key is read again after it.
TEST_F(CheckerReadsAhead, PageAfterAKeyIsReadAfterTheKey) {
  const std::vector<std::string> names = report::make_tree(d, 40, report::short_name);
  const std::string first_page =
      report::body(d, std::vector<std::string>(names.begin(), names.begin() + 5));
  ASSERT_EQ(first_page.substr(first_page.size() - report::pause_prompt.size()), report::pause_prompt);

  PtyRun run(datechk2, {d, "*.DOC"}, options);
  ASSERT_TRUE(run.wait_for("Press any key to continue ... ")) << run.screen();
  ASSERT_TRUE(run.stays_waiting(0.3)) << "it waits for the key";
  const auto path = [&](int i) { return d + "/" + report::short_name(i); };
  std::filesystem::remove(path(7));
  std::filesystem::remove(path(11));
  set_times(path(14), utc(2021, 6, 1), utc(2021, 6, 1));   // access equal to write
  set_times(path(21), utc(2021, 6, 2), utc(2019, 6, 2));   // differs now
  set_times(path(31), utc(2022, 7, 3), utc(2018, 7, 3));
  const std::string rest =
      report::body(d, std::vector<std::string>(names.begin() + 5, names.end()), {}, 4);

  run.type("x");
  // Each later prompt answered once it is out and its key read has set its terminal mode.
  for (int prompt = 2; prompt < 20 && !run.exited(); ++prompt) {
    for (int tries = 0; tries < 200 && prompts_in(run.screen()) < prompt && !run.exited(); ++tries)
      run.stays_waiting(0.05);
    if (run.exited()) break;
    run.stays_waiting(0.2);
    run.type("x");
  }
  EXPECT_EQ(run.finish(), 0);
  std::string screen = run.screen();
  for (std::size_t at = screen.find("\r\n"); at != std::string::npos; at = screen.find("\r\n", at))
    screen.replace(at, 2, "\n");
  EXPECT_EQ(screen, report::whole(first_page + rest));
}

}  // namespace
