// The checker over many names. Its reads ahead under what a run meets: names that vanish
// between their read ahead and their turn, a signal while the threads read, and stamp
// reads that fail at random; and its writes when no key is waited for. stamp_probe holds
// a write or slows the reads, and logs them and the writes; fault_inject fails chosen
// statx calls.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "checker_report.h"
#include "fault_env.h"

namespace {

namespace report = checker_report;

const std::string stamp_probe = STAMP_PROBE_PATH;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

class ReadAheadFault : public FaultTest {
 protected:
  void SetUp() override {
    struct statx probe;
    add_new("PROBE");
    const bool born = report::read_stamps(in_d("PROBE"), &probe) &&
                      statx(AT_FDCWD, in_d("PROBE").c_str(), 0, STATX_BTIME, &probe) == 0 &&
                      (probe.stx_mask & STATX_BTIME) != 0;
    std::filesystem::remove(in_d("PROBE"));
    if (!born) GTEST_SKIP() << "this file system keeps no birth time";
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one CPU: nothing is read ahead";
  }

  // The options with a library preloaded and its settings ("NAME=value") added; the
  // sanitized build's runtime then comes second.
  RunOptions preloading(const std::string& library, const std::vector<std::string>& settings) const {
    RunOptions preloaded = options;
    const char* asan = std::getenv("ASAN_OPTIONS");
    preloaded.set_env.push_back("ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") +
                                ":verify_asan_link_order=0");
    preloaded.set_env.push_back("LD_PRELOAD=" + library);
    preloaded.set_env.insert(preloaded.set_env.end(), settings.begin(), settings.end());
    return preloaded;
  }

  std::vector<std::string> make_tree(int count) {
    return report::make_tree(d, count, report::short_name);
  }
};

// The run is held at its first write (the first page, before its key) while the threads
// read ahead; then every file goes. A name read ahead is reported as it was read, one read
// after it is gone like any name gone (no failure): the report is the tree's as it was up
// to some name past the one held, and then gone, with the reads ahead a window of names.
TEST_F(ReadAheadFault, NamesThatVanishAfterTheirReadAheadAreReportedAsRead) {
  constexpr std::size_t count = 3000;
  const std::vector<std::string> names = make_tree(static_cast<int>(count));
  std::vector<struct statx> stamps(count);
  for (std::size_t i = 0; i < count; ++i) ASSERT_TRUE(report::read_stamps(in_d(names[i]), &stamps[i]));

  const std::string hold = dir / "go";
  RunResult r;
  std::thread run([&] {
    r = run_program(datechk2, {d, "*.DOC"}, preloading(stamp_probe, {"STAMP_PROBE_HOLD=" + hold}));
  });
  for (int waited = 0; waited < 400 && !exists(hold + ".held"); ++waited) usleep(25 * 1000);
  usleep(300 * 1000);   // time enough to read ahead
  const std::size_t held_bytes = std::strtoul(read_file(hold + ".held").c_str(), nullptr, 10);
  for (const std::string& name : names) std::filesystem::remove(in_d(name));
  write_file(hold, "");
  run.join();
  ASSERT_GT(held_bytes, 0u) << "the run was held";

  // The names up to reported_up_to as read, the rest gone; the names whose turn came before
  // the hold are those up to the last entry begun within the bytes held.
  const std::size_t reported_up_to = count - count_of(r.out, report::cannot_access);
  std::string wanted;
  int reported = 0;
  std::size_t turns_before_hold = 0;
  for (std::size_t i = 0; i < reported_up_to; ++i) {
    const std::size_t before = wanted.size();
    report::append(names[i], stamps[i], &reported, &wanted);
    if (wanted.size() > before && wanted.find("Filespec:", before) < held_bytes) turns_before_hold = i + 1;
  }
  for (std::size_t i = reported_up_to; i < count; ++i) wanted += report::cannot_access;
  EXPECT_EQ(r.out, report::whole(wanted));
  EXPECT_EQ(r.err, "") << "a name gone is no failure";
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_GT(reported_up_to, turns_before_hold) << "names after the one held were read ahead";
  EXPECT_LT(reported_up_to - turns_before_hold, 1000u) << "a window of names, not the listing";
}

// SIGTERM as a thread begins a read, with every read slowed: the reads under way are
// waited out, and none begins, before the run's clean-up (the listing file's deletion)
// starts; the run ends by the signal with what it had printed written out.
TEST_F(ReadAheadFault, SignalWhileTheThreadsReadEndsTheRunAfterTheirReads) {
  const std::vector<std::string> names = make_tree(400);
  const std::string log_path = dir / "probe.log";
  const RunResult r = run_program(
      datechk2, {d, "*.DOC"},
      preloading(stamp_probe, {"STAMP_PROBE_STATX_MS=3", "STAMP_PROBE_TERM_AT=60",
                               "STAMP_PROBE_LOG=" + log_path}));
  EXPECT_EQ(r.signal, SIGTERM) << "exit status " << r.exit_status;
  EXPECT_FALSE(exists(dir / "__LSTWRK.DOC"));
  const std::string whole = report::whole(report::body(d, names));
  EXPECT_EQ(whole.compare(0, r.out.size(), r.out), 0) << "what was printed is the report's start";
  EXPECT_GT(r.out.size(), 0u);

  // The log: "main TID" first, then "begun TID NAME", "ended TID NAME", "unlinkat NAME".
  const std::vector<std::string> log = lines_of(read_file(log_path));
  ASSERT_FALSE(log.empty());
  const std::string main_thread = log[0].substr(log[0].find(' ') + 1);
  std::map<std::string, int> under_way;   // a thread's reads begun and not ended
  bool cleaning_up = false, threads_read = false;
  for (const std::string& line : log) {
    std::istringstream fields(line);
    std::string what, thread;
    fields >> what >> thread;
    if (what == "unlinkat" && line.find("__LSTWRK.DOC") != std::string::npos) {
      cleaning_up = true;
      for (const auto& [reader, reads] : under_way)
        EXPECT_EQ(reads, 0) << "thread " << reader << " still reads as the clean-up starts";
    }
    if ((what != "begun" && what != "ended") || thread == main_thread) continue;
    threads_read = true;
    EXPECT_FALSE(cleaning_up) << line << ": read after the clean-up started";
    under_way[thread] += what == "begun" ? 1 : -1;
  }
  EXPECT_TRUE(cleaning_up) << "the listing file was deleted";
  EXPECT_TRUE(threads_read) << "threads read ahead";
}

// statx fails at ten random calls of a run over 100,000 names (every call is an entry's
// read: one per name, by whichever thread): each failure is told on standard error, in
// listing order, its entry has the notice in its place, and the report is otherwise the
// report of reads in turn.
TEST_F(ReadAheadFault, StampReadsThatFailAtRandomAreEachToldInListingOrder) {
  constexpr int count = 100000;
  const std::vector<std::string> names = make_tree(count);
  const unsigned seed = static_cast<unsigned>(time(nullptr));
  std::mt19937 random(seed);
  std::set<int> calls;
  while (calls.size() < 10) calls.insert(std::uniform_int_distribution<int>(1, count)(random));
  std::string at;
  for (int call : calls) at += (at.empty() ? "" : ",") + std::to_string(call);
  SCOPED_TRACE("statx calls failed: " + at + " (seed " + std::to_string(seed) + ")");

  RunOptions faulty = preloading(FAULT_INJECT_PATH, {"FAULT_INJECT_IN=datechk2",
                                                     "FAULT_INJECT_CALL=statx",
                                                     "FAULT_INJECT_AT=" + at});
  faulty.timeout_seconds = 120;
  const RunResult r = run_program(datechk2, {d, "*.DOC"}, faulty);

  const std::string lead = "datechk2: cannot read the stamps of \"" + d + "/";
  const std::string tail = "\": Input/output error";
  std::set<std::string> failed;
  std::string last;
  for (const std::string& line : lines_of(r.err)) {
    ASSERT_EQ(line.compare(0, lead.size(), lead), 0) << line;
    ASSERT_GE(line.size(), lead.size() + tail.size()) << line;
    ASSERT_EQ(line.substr(line.size() - tail.size()), tail) << line;
    const std::string name = line.substr(lead.size(), line.size() - lead.size() - tail.size());
    EXPECT_LT(last, name) << "in listing order";
    last = name;
    failed.insert(name);
  }
  EXPECT_EQ(failed.size(), calls.size()) << r.err;
  EXPECT_TRUE(r.out == report::whole(report::body(d, names, failed))) << "the report differs";
  EXPECT_EQ(r.exit_status, 1);
}

// Without a terminal no key is waited for: the report goes out in writes of the console's
// whole buffer, not one a page (a terminal's pages go out before their keys: CheckerKeysTest).
TEST_F(ReadAheadFault, ReportThatWaitsForNoKeyGoesOutInLargeWrites) {
  const std::vector<std::string> names = make_tree(2000);
  const std::string log_path = dir / "probe.log";
  const RunResult r =
      run_program(datechk2, {d, "*.DOC"}, preloading(stamp_probe, {"STAMP_PROBE_LOG=" + log_path}));
  EXPECT_EQ(r.out, report::whole(report::body(d, names)));
  EXPECT_EQ(r.exit_status, 0);
  std::size_t writes = 0;
  for (const std::string& line : lines_of(read_file(log_path)))
    if (line.compare(0, 6, "write ") == 0) ++writes;
  const std::size_t pages = count_of(r.out, "Press any key to continue");
  ASSERT_GT(pages, 300u);
  EXPECT_LE(writes, 2 + r.out.size() / 16384) << pages << " pages";
}

}  // namespace
