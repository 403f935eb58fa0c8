// What the runner reports, as an administrator reads it: the closing lines' counts (what
// went, what was kept, what failed), each line named by its configuration line, the cron
// job's quiet run, the journal's priorities under the service's options, and the metrics
// file for node_exporter. The cron job's and the service's options are read from debian/,
// so that what is tested is what the package runs.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "files.h"
#include "mount.h"
#include "run.h"
#include "schedule_fixture.h"
#include "throwaway_user.h"

namespace {

const std::string source_dir = SOURCE_DIR;
constexpr char installed_runner[] = "/usr/sbin/dirkeep-purge";
constexpr char collector_folder[] = "/var/lib/prometheus/node-exporter/";
constexpr char promtool[] = "/usr/bin/promtool";

// The runner's arguments on the line of a debian/ file that begins with start and the
// installed runner ("exec /usr/sbin/dirkeep-purge --quiet"), split at blanks.
std::vector<std::string> packaged_options(const std::string& file, const std::string& start) {
  std::istringstream lines(read_file(source_dir + "/debian/" + file));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(start + installed_runner, 0) != 0) continue;
    std::istringstream words(line.substr(start.size() + sizeof installed_runner - 1));
    std::vector<std::string> options;
    for (std::string word; words >> word;) options.push_back(word);
    return options;
  }
  ADD_FAILURE() << "no line \"" << start << installed_runner << "\" in debian/" << file;
  return {};
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The runner's report, with the configuration and work directory of a fixture.
class Report : public Schedule {
 protected:
  // The packaged options with node_exporter's folder replaced by prom/ of the test's own.
  RunResult run_packaged(const std::vector<std::string>& packaged, const RunOptions& options = {}) {
    std::vector<std::string> args;
    for (const std::string& option : packaged)
      args.push_back(option.rfind(collector_folder, 0) == 0
                         ? prom() + "/" + option.substr(sizeof collector_folder - 1)
                         : option);
    return run(args, options);
  }
  std::string prom() const { return root / "prom"; }
};

// The cleaner counts a read-only file or a directory old enough as deleted, and a file
// whose removal failed as well: the closing line keeps its counts (the third as "old") and
// says what became of those files, from the cleaner's Deleted and "cannot delete" lines.
// Run as a user who may delete in one directory and not in root's other one. Two lines
// over one directory read apart by their names, as does a drop-in's.
TEST_F(Report, ClosingLinesTellWhatWasRemovedKeptAndFailed) {
  ThrowawayUser user("rep");
  if (!user.made()) GTEST_SKIP() << user.why_not();
  chmod(root.path().c_str(), 0711);
  const std::string mine = tree("mine", {{"OLD.LOG", true}, {"RO.LOG", true}, {"NEW.LOG", false},
                                         {"X.TMP", true}});
  chmod((mine + "/RO.LOG").c_str(), 0444);
  mkdir((mine + "/DIR.LOG").c_str(), 0755);
  set_times(mine + "/DIR.LOG", old_stamp, old_stamp);
  ASSERT_EQ(chown(mine.c_str(), user.uid(), user.gid()), 0);
  const std::string roots = tree("roots", {{"LOCKED.LOG", true}});
  chmod((roots + "/LOCKED.LOG").c_str(), 0666);
  mkdir(work().c_str(), 0700);
  ASSERT_EQ(chown(work().c_str(), user.uid(), user.gid()), 0);
  const std::string drop_in = drop_ins() + "/10-roots.conf";
  write_conf(conf(), mine + " *.LOG 30\n" + mine + " *.TMP 30\n");
  write_conf(drop_in, roots + " *.LOG 30\n");
  const auto as_user = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> args = {std::to_string(user.uid()), std::to_string(user.gid()), runner,
                                     "--config", conf(), "--work-dir", work()};
    args.insert(args.end(), extra.begin(), extra.end());
    RunOptions options;
    options.unset_env = {"DIRKEEP_PREVIEW"};
    return run_program(AS_USER_PATH, args, options);
  };

  RunResult result = as_user({"--dry-run"});
  EXPECT_EQ(result.out,
            at(conf(), 1) + "Would delete \"" + mine + "/OLD.LOG\"\n" +
            at(conf(), 1) + mine + " *.LOG: 4 requested, 4 accessed, 3 old (preview: 1 to remove, 2 kept, 0 failed)\n" +
            at(conf(), 2) + "Would delete \"" + mine + "/X.TMP\"\n" +
            at(conf(), 2) + mine + " *.TMP: 1 requested, 1 accessed, 1 old (preview: 1 to remove, 0 kept, 0 failed)\n" +
            at(drop_in, 1) + "Would delete \"" + roots + "/LOCKED.LOG\"\n" +
            at(drop_in, 1) + roots + " *.LOG: 1 requested, 1 accessed, 1 old (preview: 1 to remove, 0 kept, 0 failed)\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_status, 0);

  result = as_user({});
  EXPECT_EQ(result.out,
            at(conf(), 1) + "Deleted \"" + mine + "/OLD.LOG\"\n" +
            at(conf(), 1) + mine + " *.LOG: 4 requested, 4 accessed, 3 old (1 removed, 2 kept, 0 failed)\n" +
            at(conf(), 2) + "Deleted \"" + mine + "/X.TMP\"\n" +
            at(conf(), 2) + mine + " *.TMP: 1 requested, 1 accessed, 1 old (1 removed, 0 kept, 0 failed)\n" +
            at(drop_in, 1) + roots + " *.LOG: 1 requested, 1 accessed, 1 old (0 removed, 0 kept, 1 failed)\n");
  EXPECT_EQ(result.err,
            at(drop_in, 1) + "purgeold2: cannot delete \"" + roots + "/LOCKED.LOG\": Permission denied\n" +
            at(drop_in, 1) + "purgeold2 ended with status 1\n");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(list_dir(mine), (std::vector<std::string>{"DIR.LOG", "NEW.LOG", "RO.LOG"}));
  EXPECT_EQ(list_dir(roots), std::vector<std::string>{"LOCKED.LOG"});
}

// The cron job's options, as debian/ ships them: a run where all went well prints nothing,
// so root gets no mail; one where a line failed prints that line's failures and nothing
// else, without the journal's prefixes. A noatime-ok line's note is no failure.
TEST_F(Report, TheCronJobIsSilentUnlessALineFailed) {
  const std::vector<std::string> cron = packaged_options("dirkeep.cron.daily", "exec ");
  ASSERT_NE(std::find(cron.begin(), cron.end(), "--quiet"), cron.end());
  const std::string a = tree("a", {{"OLD.LOG", true}, {"NEW.LOG", false}});
  std::string lines = a + " *.LOG 30\n" + a + " *.TMP 30 preview\n";
  const std::string n = root / "noatime";
  mkdir(n.c_str(), 0755);
  TmpfsMount noatime(n, AccessMode::noatime);
  if (noatime.made()) {
    add_file(n + "/OLD.LOG", old_stamp);
    lines += n + " *.LOG 30 noatime-ok\n";
  } else {
    std::printf("skipped: the noatime-ok line: %s\n", noatime.why_not().c_str());
  }
  write_conf(conf(), lines);
  RunResult result = run_packaged(cron);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(list_dir(a), std::vector<std::string>{"NEW.LOG"});
  if (noatime.made()) {
    EXPECT_EQ(list_dir(n), std::vector<std::string>{});
  }

  const std::string missing = root / "missing";
  write_conf(drop_ins() + "/50-missing.conf", "\n" + missing + " *.LOG 30\n");
  add_file(a + "/OLD.LOG", old_stamp);
  result = run_packaged(cron);
  const std::string failed = at(drop_ins() + "/50-missing.conf", 2);
  const std::string own_cmd = std::filesystem::path(PURGEOLD2_PATH).parent_path().string() +
                              "/../libexec/dirkeep/cmd";
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            failed + "cmd: cannot read directory " + missing + ": No such file or directory\n" +
            failed + "purgeold2: " + own_cmd + " ended with status 1\n" +
            failed + "purgeold2 ended with status 1\n");
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(list_dir(a), std::vector<std::string>{"NEW.LOG"});
}

// A line of the runner as the journal parses it under SyslogLevelPrefix=: its priority
// and its text, or -1 when it has no prefix (the journal would keep it at info).
struct JournalLine {
  int priority;
  std::string text;
  bool operator==(const JournalLine& other) const {
    return priority == other.priority && text == other.text;
  }
};

std::vector<JournalLine> journal_lines(const std::string& stream) {
  std::vector<JournalLine> lines;
  for (const std::string& line : lines_of(stream)) {
    const bool prefixed = line.size() >= 3 && line[0] == '<' && line[1] >= '0' && line[1] <= '7' && line[2] == '>';
    lines.push_back(prefixed ? JournalLine{line[1] - '0', line.substr(3)} : JournalLine{-1, line});
  }
  return lines;
}

std::ostream& operator<<(std::ostream& out, const JournalLine& line) {
  return out << "<" << line.priority << ">" << line.text;
}

// Under the service's options every line carries its priority, so that journalctl -p
// warning lists the failures, each line of them, and nothing else: the cleaner's failures
// at warning, the runner's verdicts and refusals at err, a noatime-ok line's note at
// notice, what was deleted and the closing lines at info.
TEST_F(Report, UnderTheServiceEachLineCarriesItsJournalPriority) {
  const std::vector<std::string> service = packaged_options("dirkeep.dirkeep-purge.service", "ExecStart=");
  // The journal reads the prefixes only with SyslogLevelPrefix= on, its default.
  EXPECT_NE(read_file(source_dir + "/debian/dirkeep.dirkeep-purge.service").find("\nSyslogLevelPrefix=yes\n"),
            std::string::npos);
  const std::string a = tree("a", {{"OLD.LOG", true}});
  const std::string missing = root / "missing";
  const std::string n = root / "noatime";
  mkdir(n.c_str(), 0755);
  TmpfsMount noatime(n, AccessMode::noatime);
  std::string lines = a + " *.LOG 30\n" + missing + " *.LOG 30\n";
  if (noatime.made()) lines += n + " *.LOG 30 noatime-ok\n";
  else std::printf("skipped: the noatime-ok line: %s\n", noatime.why_not().c_str());
  write_conf(conf(), lines);

  RunResult result = run_packaged(service);
  const std::string own_cmd = std::filesystem::path(PURGEOLD2_PATH).parent_path().string() +
                              "/../libexec/dirkeep/cmd";
  std::vector<JournalLine> out = {
      {6, at(conf(), 1) + "Deleted \"" + a + "/OLD.LOG\""},
      {6, at(conf(), 1) + a + " *.LOG: 1 requested, 1 accessed, 1 old (1 removed, 0 kept, 0 failed)"},
      {6, at(conf(), 2) + "Error executing \"DIR /b " + missing + "\\*.LOG > __OLDWRK.DOC\""},
      {6, at(conf(), 2) + "or opening __OLDWRK.DOC."},
      {6, at(conf(), 2) + missing + " *.LOG: 0 requested, 0 accessed, 0 old (0 removed, 0 kept, 0 failed)"},
  };
  std::vector<JournalLine> err = {
      {4, at(conf(), 2) + "cmd: cannot read directory " + missing + ": No such file or directory"},
      {4, at(conf(), 2) + "purgeold2: " + own_cmd + " ended with status 1"},
      {3, at(conf(), 2) + "purgeold2 ended with status 1"},
  };
  if (noatime.made()) {
    out.push_back({6, at(conf(), 3) + n + " *.LOG: 0 requested, 0 accessed, 0 old (0 removed, 0 kept, 0 failed)"});
    err.push_back({5, at(conf(), 3) + "purgeold2: " + n +
                          " is on a file system mounted noatime: last access is not recorded there,"
                          " so files in use look old"});
  }
  EXPECT_EQ(journal_lines(result.out), out);
  EXPECT_EQ(journal_lines(result.err), err);
  EXPECT_EQ(result.exit_status, 1);

  // A configuration refused: each refusal and the verdict at err.
  write_conf(conf(), a + " *.LOG 3O\n");
  result = run_packaged(service);
  EXPECT_EQ(journal_lines(result.out), std::vector<JournalLine>{});
  EXPECT_EQ(journal_lines(result.err),
            (std::vector<JournalLine>{{3, conf() + ":1: maxdays \"3O\" holds a character that is not a digit"},
                                      {3, "dirkeep-purge: nothing was cleaned"}}));
}

// The sample lines of a metrics file, its times as T; and every series once.
std::vector<std::string> samples(const std::string& metrics) {
  std::vector<std::string> found;
  std::set<std::string> series;
  for (const std::string& line : lines_of(metrics)) {
    if (line.empty() || line[0] == '#') continue;
    const std::string name = line.substr(0, line.rfind(' '));
    EXPECT_TRUE(series.insert(name).second) << "twice: " << name;
    const bool timed = line.rfind("dirkeep_purge_line_duration_seconds{", 0) == 0 ||
                       line.rfind("dirkeep_purge_last_run_end_time_seconds ", 0) == 0;
    found.push_back(timed ? name + " T" : line);
  }
  return found;
}

// promtool's verdict on the file: "" when it parses and passes its lint, else what it said.
std::string promtool_verdict(const std::string& file) {
  const RunResult checked = run_program("/bin/sh", {"-c", std::string(promtool) + " check metrics < \"$0\" 2>&1", file});
  return checked.exit_status == 0 ? "" : "status " + std::to_string(checked.exit_status) + ": " + checked.out;
}

class Metrics : public Report {
 protected:
  void SetUp() override {
    Report::SetUp();
    mkdir(prom().c_str(), 0755);
    chmod(prom().c_str(), 0755);
  }
  std::string file() const { return prom() + "/dirkeep.prom"; }
};

// Per line the counts and the duration, labelled by directory, pattern and the line's name
// (two lines over one directory and pattern read apart), then the run's end and status; a
// label value holding '\', '"' or a line feed escaped as the format says (a drop-in's name
// holds all three). The file is readable by node_exporter whatever the runner's umask, and
// promtool takes it. A run whose configuration was refused still tells its status.
TEST_F(Metrics, TheFileParsesAndEscapesItsLabels) {
  const std::string a = tree("a", {{"OLD.LOG", true}, {"NEW.LOG", false}, {"RO.LOG", true}});
  chmod((a + "/RO.LOG").c_str(), 0444);
  tree("m", {});
  const std::string sub = tree("m/sub", {{"OLD.TMP", true}});
  const std::string backslashed = root / "m\\sub";
  const std::string odd = drop_ins() + "/q\"b\\c\nd.conf";
  write_conf(conf(), a + " *.LOG 30\n" + a + " *.LOG 30 preview\n");
  write_conf(odd, backslashed + " *.TMP 30\n");

  const mode_t umask_before = umask(077);
  const time_t before = time(nullptr);
  RunResult result = run({"--metrics", file()});
  const time_t after = time(nullptr);
  umask(umask_before);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(list_dir(sub), std::vector<std::string>{});
  // In the report the line feed of the drop-in's name is a '?': a journal line stays one.
  EXPECT_NE(result.out.find("\n" + drop_ins() + "/q\"b\\c?d.conf:1: Deleted \"" + sub + "/OLD.TMP\"\n"),
            std::string::npos) << result.out;
  EXPECT_EQ(mode_of(file()), "0644");
  EXPECT_EQ(list_dir(prom()), std::vector<std::string>{"dirkeep.prom"});

  const std::string text = read_file(file());
  const std::string one = "{directory=\"" + a + "\",pattern=\"*.LOG\",line=\"" + conf() + ":1\"}";
  const std::string two = "{directory=\"" + a + "\",pattern=\"*.LOG\",line=\"" + conf() + ":2\"}";
  const std::string three = "{directory=\"" + root.path() + "/m\\\\sub\",pattern=\"*.TMP\",line=\"" +
                            drop_ins() + "/q\\\"b\\\\c\\nd.conf:1\"}";
  std::vector<std::string> expected;
  const std::pair<const char*, std::vector<int>> counts[] = {
      {"requested", {3, 2, 1}}, {"accessed", {3, 2, 1}}, {"old", {2, 1, 1}},
      {"removed", {1, 0, 1}},   {"kept", {1, 1, 0}},     {"failed", {0, 0, 0}}};
  for (const auto& [count, values] : counts) {
    const std::string name = std::string("dirkeep_purge_files_") + count;
    expected.push_back(name + one + " " + std::to_string(values[0]));
    expected.push_back(name + two + " " + std::to_string(values[1]));
    expected.push_back(name + three + " " + std::to_string(values[2]));
  }
  for (const std::string& labels : {one, two, three})
    expected.push_back("dirkeep_purge_line_duration_seconds" + labels + " T");
  expected.push_back("dirkeep_purge_last_run_end_time_seconds T");
  expected.push_back("dirkeep_purge_last_run_exit_status 0");
  EXPECT_EQ(samples(text), expected);
  std::smatch end;
  ASSERT_TRUE(std::regex_search(text, end, std::regex("\ndirkeep_purge_last_run_end_time_seconds ([0-9]+)\n")));
  EXPECT_GE(std::stol(end[1]), before);
  EXPECT_LE(std::stol(end[1]), after);
  EXPECT_TRUE(std::regex_search(text, std::regex("\ndirkeep_purge_line_duration_seconds\\{[^\n]*\\} [0-9]+\\.[0-9]{3}\n")));
  for (const char* family : {"files_requested", "files_accessed", "files_old", "files_removed",
                             "files_kept", "files_failed", "line_duration_seconds",
                             "last_run_end_time_seconds", "last_run_exit_status"}) {
    const std::string name = std::string("dirkeep_purge_") + family;
    EXPECT_NE(text.find("\n# TYPE " + name + " gauge\n" + name), std::string::npos) << name;
    EXPECT_NE(text.find("# HELP " + name + " "), std::string::npos) << name;
  }
  if (access(promtool, X_OK) == 0) {
    EXPECT_EQ(promtool_verdict(file()), "");
  } else {
    std::printf("skipped: promtool's check: no %s (Debian package prometheus)\n", promtool);
  }

  write_conf(odd, "");
  write_conf(conf(), a + " *.LOG\n");
  result = run({"--metrics", file()});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(samples(read_file(file())),
            (std::vector<std::string>{"dirkeep_purge_last_run_end_time_seconds T",
                                      "dirkeep_purge_last_run_exit_status 1"}));
}

// text as a regular expression that matches it alone.
std::string literal(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}

// fault_inject preloaded into the runner alone, with settings ("FAULT_INJECT_...=value").
RunOptions injecting(const std::vector<std::string>& settings) {
  RunOptions options;
  const char* asan = std::getenv("ASAN_OPTIONS");   // the sanitized build: its runtime comes second
  options.set_env = {"LD_PRELOAD=" FAULT_INJECT_PATH, "FAULT_INJECT_IN=dirkeep-purge",
                     "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"};
  options.set_env.insert(options.set_env.end(), settings.begin(), settings.end());
  return options;
}

// The calls of the runner's clean run, from fault_inject's log: each function's last number.
std::map<std::string, long> last_calls(const std::string& log) {
  std::map<std::string, long> calls;
  std::istringstream lines(log);
  std::string program, function;
  long number;
  while (lines >> program >> function >> number) calls[function] = std::max(calls[function], number);
  return calls;
}

// Each call that makes the new file failed, or the runner killed at it: a reader finds the
// previous file, whole, and a failure names its call, with status 1; the lines still ran.
// A killed run may leave its temporary file, under a name node_exporter does not read.
TEST_F(Metrics, AFailedOrKilledWriteLeavesThePreviousFileWhole) {
  const std::string a = root / "a";
  write_conf(conf(), a + " *.LOG 30\n");
  const std::string log = root / "calls.log";
  const RunOptions logged = injecting({"FAULT_INJECT_LOG=" + log});
  tree("a", {{"OLD.LOG", true}});
  ASSERT_EQ(run({"--metrics", file()}, logged).exit_status, 0);
  const auto calls = last_calls(read_file(log));
  const std::string previous = read_file(file());
  ASSERT_FALSE(previous.empty());
  const std::string file_error = literal("dirkeep-purge: cannot write the metrics to " + file() + ": ");
  const std::string stays = literal(" (the previous file stays)\n");
  struct Case {
    const char* call;
    long at;
    const char* as;
    std::string err;   // a regular expression: the temporary file's name holds the pid
  };
  const std::vector<Case> cases = {
      {"openat", calls.at("openat"), "", file_error + literal("cannot create " + prom() + "/.dirkeep.prom.") + "[0-9]+: Too many open files" + stays},
      {"fchmod", 1, "", file_error + "fchmod: Input/output error" + stays},
      {"write", calls.at("write"), "", file_error + "write: No space left on device" + stays},
      {"write", calls.at("write"), "zero", file_error + "write: a write took nothing" + stays},
      {"fsync", 1, "", file_error + "fsync: Input/output error" + stays},
      {"renameat", 1, "", file_error + "rename: No space left on device" + stays},
      {"write", calls.at("write"), "kill", ""},
      {"renameat", 1, "kill", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " #" + std::to_string(c.at) + " " + c.as);
    tree("a", {{"OLD.LOG", true}});
    RunOptions options = injecting({std::string("FAULT_INJECT_CALL=") + c.call,
                                    "FAULT_INJECT_AT=" + std::to_string(c.at)});
    if (*c.as != '\0') options.set_env.push_back(std::string("FAULT_INJECT_AS=") + c.as);
    const RunResult result = run({"--metrics", file()}, options);
    EXPECT_EQ(read_file(file()), previous);
    EXPECT_EQ(list_dir(a), std::vector<std::string>{});
    if (std::string(c.as) == "kill") {
      EXPECT_EQ(result.signal, SIGKILL);
      for (const std::string& name : list_dir(prom()))
        EXPECT_TRUE(name == "dirkeep.prom" || name.rfind(".dirkeep.prom.", 0) == 0) << name;
    } else {
      EXPECT_TRUE(std::regex_match(result.err, std::regex(c.err))) << result.err;
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_EQ(list_dir(prom()), std::vector<std::string>{"dirkeep.prom"});
    }
  }
}

// Whoever may write the metrics folder could swap the file between the write and the
// rename, or put a link where the runner writes: a folder that is a link, that others may
// write or that another user owns is refused, as is a missing one for --metrics (not for
// --metrics-if-folder, the service's way, which then writes nothing). The lines still run;
// a refusal makes the run's status 1. A link at the file's own name is replaced, never
// followed.
TEST_F(Metrics, TheFolderMustBeOneThatOnlyTheRunnerMayWrite) {
  const std::string a = root / "a";
  write_conf(conf(), a + " *.LOG 30\n");
  const std::string elsewhere = root / "elsewhere";
  mkdir(elsewhere.c_str(), 0755);
  const std::string victim = elsewhere + "/victim";
  struct Case {
    std::string name;
    std::function<void()> make;
    std::vector<std::string> args;
    std::string why;       // empty: no refusal
    int status;
  };
  const std::string none = root / "none";
  const std::vector<Case> cases = {
      {"missing", [] {}, {"--metrics", none + "/dirkeep.prom"},
       "its folder " + none + ": No such file or directory", 1},
      {"missing, if-folder", [] {}, {"--metrics-if-folder", none + "/dirkeep.prom"}, "", 0},
      {"0777", [&] { chmod(prom().c_str(), 0777); }, {"--metrics-if-folder", file()},
       "its folder " + prom() + ": mode 0777 lets its group or others write it", 1},
      {"1777", [&] { chmod(prom().c_str(), 01777); }, {"--metrics", file()},
       "its folder " + prom() + ": mode 1777 lets its group or others write it", 1},
      {"link", [&] { ASSERT_EQ(symlink(elsewhere.c_str(), (root / "linked").c_str()), 0); },
       {"--metrics", root / "linked/dirkeep.prom"},
       "its folder " + (root / "linked") + ": a symbolic link, not a folder", 1},
      {"another's", [&] { ASSERT_EQ(chown(prom().c_str(), 4242, 4242), 0); }, {"--metrics", file()},
       "its folder " + prom() + ": owned by uid 4242, not by root", 1},
      {"a folder", [] {}, {"--metrics", prom() + "/"}, "it names a folder, not a file in one", 1},
      {"link at the name", [&] {
         write_file(victim, "root's own\n");
         ASSERT_EQ(symlink(victim.c_str(), file().c_str()), 0);
       }, {"--metrics", file()}, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.name == "another's" && geteuid() != 0) {
      std::printf("skipped: a metrics folder of another user: chown needs root\n");
      continue;
    }
    std::filesystem::remove_all(prom());
    std::filesystem::remove(root / "linked");
    mkdir(prom().c_str(), 0755);
    chmod(prom().c_str(), 0755);
    tree("a", {{"OLD.LOG", true}});
    c.make();
    const RunResult result = run(c.args);
    const std::string target = c.args[1];
    EXPECT_EQ(result.err, c.why.empty() ? "" : "dirkeep-purge: cannot write the metrics to " + target + ": " + c.why + "\n");
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(list_dir(a), std::vector<std::string>{});
    if (c.name == "link at the name") {
      EXPECT_EQ(read_file(victim), "root's own\n");
      struct stat status;
      ASSERT_EQ(lstat(file().c_str(), &status), 0);
      EXPECT_TRUE(S_ISREG(status.st_mode));
    } else if (!c.why.empty()) {
      EXPECT_EQ(list_dir(prom()), std::vector<std::string>{});
      EXPECT_FALSE(exists(elsewhere + "/dirkeep.prom"));
    }
  }
  EXPECT_FALSE(exists(none));
}

// A run that a signal ends still writes its metrics, with status 128 and the signal's
// number; a line whose cleaner gave no summary has no counts but what the runner saw.
TEST_F(StandIn, AnEndedRunsMetricsTellTheSignal) {
  const std::string prom = root / "prom";
  mkdir(prom.c_str(), 0755);
  chmod(prom.c_str(), 0755);
  write_conf(conf(), "/srv/one SLEEP 3\n/srv/two *.LOG 3\n");
  const std::string report = root / "report.txt";
  const int report_fd = open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(report_fd, 0);
  const pid_t pid = start_program(copied_runner(),
                                  {"--config", conf(), "--work-dir", work(), "--metrics", prom + "/dirkeep.prom"},
                                  RunOptions{}, report_fd);
  close(report_fd);
  for (int wait = 0; wait < 1000 && read_file(report).find("sleeping") == std::string::npos; ++wait)
    usleep(10 * 1000);
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_TRUE(wait_for_end(pid, 10, &status));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  const std::string labels = "{directory=\"/srv/one\",pattern=\"SLEEP\",line=\"" + conf() + ":1\"}";
  EXPECT_EQ(samples(read_file(prom + "/dirkeep.prom")),
            (std::vector<std::string>{"dirkeep_purge_files_removed" + labels + " 0",
                                      "dirkeep_purge_files_failed" + labels + " 0",
                                      "dirkeep_purge_line_duration_seconds" + labels + " T",
                                      "dirkeep_purge_last_run_end_time_seconds T",
                                      "dirkeep_purge_last_run_exit_status " + std::to_string(128 + SIGTERM)}));
}

}  // namespace
