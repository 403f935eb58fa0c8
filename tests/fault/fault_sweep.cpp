// fault_sweep: the tools and the schedule's runner when one C library call fails. A clean
// run of each on a small fixture and on a large one, logged by fault_inject, tells which
// calls the tool and its cmd (or the runner) make; then each of those calls is failed in turn (read and write are also cut short, and
// made to move nothing), each run on a fresh copy of the fixture, and what the run left,
// printed and ended with is held against the clean run's:
//   wrong deletion       an entry that the clean run keeps is gone;
//   crash                the tool was ended by a signal;
//   hang                 it ran longer than run_seconds;
//   sanitizer report     a sanitizer wrote to standard error (the sanitized build);
//   unreported outcome   it kept what the clean run deleted, or printed or ended otherwise,
//                        yet ended with status 0 or wrote no line to standard error;
//   listing left silently  the listing file is still there, and no line on standard error;
//   cmd ended by a signal  the tool reports that its cmd ended abnormally;
//   run folder left      the runner's folder of this run is still in its work directory,
//                        and it did not say that it could not remove it.
// The runner's metrics file counts as what it printed: one missing, cut short or other than
// the clean run's (but for its times) is an outcome to report.
// None of them may happen: each fails the sweep.
//
//   fault_sweep [--full] [--jobs N] [--only TITLE]
// --full fails every call of the large fixture's runs, not fault_numbers' sample; --only
// sweeps the one tool of that title ("dirkeep-purge", "dirkeep-purge --check",
// "purgeold2 --dry-run").
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "files.h"
#include "run.h"

namespace {

const std::string injector = FAULT_INJECT_PATH;
constexpr int run_seconds = 10;
constexpr time_t day = 86400;
const time_t now = time(nullptr);
const time_t long_ago = now - 60 * day;   // well before the cleaner's 30-day cut-off

enum class Kind { file, read_only_file, directory, link };

struct Entry {
  std::string name;
  Kind kind;
  time_t access;
  time_t write;
};

// Every kind of entry the cleaner meets, and names it must not take.
std::vector<Entry> small_entries() {
  return {
      {"OLD1.TMP", Kind::file, long_ago, long_ago},
      {"OLD2.TMP", Kind::file, long_ago - day, long_ago},   // three stamps differ: reported
      {"NEW.TMP", Kind::file, now, now},
      {"RO.TMP", Kind::read_only_file, long_ago, long_ago},
      {"OLDDIR", Kind::directory, long_ago, long_ago},
      {"OLDLINK", Kind::link, long_ago, long_ago},
      {"LONGOLDNAME12.TMP", Kind::file, long_ago, long_ago},   // longer than a name taken
      {".DOTOLD", Kind::file, long_ago, long_ago},             // a name DIR does not list
  };
}

// Enough old files that the deletions handed over outrun the deleter's ring of 256, and
// the entries it holds open (from 64 waiting); every fifth file new, every tenth reported.
std::vector<Entry> large_entries() {
  std::vector<Entry> entries;
  for (int i = 0; i < 1000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.TMP", i);
    const time_t write = i % 5 == 0 ? now : long_ago;
    entries.push_back({name, Kind::file, i % 10 == 1 ? write - day : write, write});
  }
  return entries;
}

// Where a link points: beside the cleaned directory, so a deletion through it shows.
constexpr char link_target[] = "TARGET.TXT";

// The fixture's master tree, and fresh copies of it to run in. A copy's files are hard links
// to the master's, so that they carry its birth time, which no copy could be given, and the
// checker's report is the same byte for byte in every copy. No run reads a file's bytes,
// so no access stamp moves; the directory and the link are made anew in each copy.
class Fixture {
 public:
  Fixture(std::string name, std::vector<Entry> entries)
      : name_(std::move(name)), entries_(std::move(entries)) {
    write_file(master_ / link_target, "the link's target");
    make_d(master_.path());
    for (const Entry& entry : entries_) {
      const std::string path = master_ / ("d/" + entry.name);
      if (entry.kind != Kind::file && entry.kind != Kind::read_only_file) continue;
      write_file(path, "content of " + entry.name);
      set_times(path, entry.access, entry.write);
      if (entry.kind == Kind::read_only_file) chmod(path.c_str(), 0444);
    }
  }

  const std::string& name() const { return name_; }

  void copy_to(const std::string& root) const {
    std::filesystem::create_directory(root);
    std::filesystem::create_hard_link(master_ / link_target, root + "/" + link_target);
    make_d(root);
    for (const Entry& entry : entries_) {
      const std::string path = root + "/d/" + entry.name;
      if (entry.kind == Kind::directory) {
        std::filesystem::create_directory(path);
      } else if (entry.kind == Kind::link) {
        std::filesystem::create_symlink(std::string("../") + link_target, path);
      } else {
        std::filesystem::create_hard_link(master_ / ("d/" + entry.name), path);
        continue;
      }
      set_times(path, entry.access, entry.write);
    }
  }

 private:
  // Not writable by group or others whatever the umask: the walk refuses such a directory.
  static void make_d(const std::string& root) {
    std::filesystem::create_directory(root + "/d");
    chmod((root + "/d").c_str(), 0755);
  }

  std::string name_;
  std::vector<Entry> entries_;
  TempDir master_;
};

struct Tool {
  std::string title;
  std::string program;   // the executable's basename: how fault_inject knows it
  std::string path;
  std::vector<std::string> args;
  std::string listing;
  bool schedule = false;   // the runner, over a configuration written into each copy
};

// The runner's configuration, work directory and metrics folder in a copy: three lines in
// two files, each a run of the cleaner over the copy's d (a preview of the old files, one of
// them, all of the rest), so that a failure in any of the runner's steps changes what is
// left or said; a metrics file that is not written is missing.
constexpr char schedule_work[] = "work";
constexpr char schedule_metrics[] = "metrics";

void write_schedule(const std::string& root) {
  const std::string d = root + "/d";
  for (const char* folder : {"etc", "etc/purge.d", schedule_metrics}) {
    std::filesystem::create_directory(root + "/" + folder);
    chmod((root + "/" + folder).c_str(), 0755);
  }
  mkdir((root + "/" + schedule_work).c_str(), 0700);
  const std::pair<std::string, std::string> files[] = {
      {"etc/purge.conf", d + " *.TMP 30 preview\n" + d + " OLD1.TMP 30\n"},
      {"etc/purge.d/10-rest.conf", "# the rest\n" + d + " * 30\n"},
  };
  for (const auto& [name, text] : files) {
    write_file(root + "/" + name, text);
    chmod((root + "/" + name).c_str(), 0644);
  }
}

// Every root in text as ROOT: the copies' lines name their own directories.
std::string without_root(std::string text, const std::string& root) {
  for (size_t at; (at = text.find(root)) != std::string::npos;) text.replace(at, root.size(), "ROOT");
  return text;
}

const std::vector<Tool> tools = {
    {"purgeold2", "purgeold2", PURGEOLD2_PATH, {"d", "*", "30"}, "__OLDWRK.DOC"},
    {"purgeold2 --dry-run", "purgeold2", PURGEOLD2_PATH, {"--dry-run", "d", "*", "30"},
     "__OLDWRK.DOC"},
    {"datechk2", "datechk2", DATECHK2_PATH, {"d", "*"}, "__LSTWRK.DOC"},
    {"dirkeep-purge", "dirkeep-purge", RUNNER_PATH,
     {"--config", "etc/purge.conf", "--work-dir", schedule_work, "--metrics", "metrics/dirkeep.prom"},
     "", true},
    {"dirkeep-purge --check", "dirkeep-purge", RUNNER_PATH, {"--check", "--config", "etc/purge.conf"},
     "", true},
};

// One call failed: the number-th call of function in program, with the function's own
// errno, or for read and write as a "short" or a "zero" transfer.
struct Fault {
  std::string program;
  std::string function;
  long number = 0;
  std::string as;
};

std::vector<std::string> ways_to_fail(const std::string& function) {
  if (function == "read" || function == "write") return {"", "short", "zero"};
  return {""};
}

struct Outcome {
  RunResult run;
  std::set<std::string> left;   // every entry under the copy, the listing file and metrics aside
  bool listing_left = false;
  bool run_folder_left = false;   // anything in the runner's work directory
  std::string metrics;          // the runner's metrics folder, as metrics_seen has it
  std::string log;              // fault_inject's
};

// The runner's metrics file, its times as T (they differ from run to run), and any other
// entry of its folder by name: a file not written, cut short or left beside it shows.
std::string metrics_seen(const std::string& folder) {
  std::string seen;
  for (const std::string& name : list_dir(folder)) {
    if (name != "dirkeep.prom") {
      seen += "entry " + name + "\n";
      continue;
    }
    std::istringstream lines(read_file(folder + "/" + name));
    for (std::string line; std::getline(lines, line);) {
      const bool timed = line.rfind("dirkeep_purge_line_duration_seconds{", 0) == 0 ||
                         line.rfind("dirkeep_purge_last_run_end_time_seconds ", 0) == 0;
      seen += (timed ? line.substr(0, line.rfind(' ')) + " T" : line) + "\n";
    }
  }
  return seen.empty() ? "no metrics file" : seen;
}

std::string asan_options() {
  const char* inherited = std::getenv("ASAN_OPTIONS");
  return std::string(inherited != nullptr ? inherited : "") + ":verify_asan_link_order=0";
}

Outcome run_in_copy(const Fixture& fixture, const Tool& tool, const Fault* fault,
                    const std::string& root) {
  fixture.copy_to(root);
  if (tool.schedule) write_schedule(root);
  const std::string log = root + ".log";
  RunOptions options;
  options.cwd = root;
  options.timeout_seconds = run_seconds;
  options.unset_env = {"COMSPEC", "DIRKEEP_PREVIEW", "FAULT_INJECT_CALL", "FAULT_INJECT_AT",
                       "FAULT_INJECT_AS", "FAULT_INJECT_IN"};
  options.set_env = {"TZ=UTC0", "LD_PRELOAD=" + injector, "ASAN_OPTIONS=" + asan_options(),
                     "FAULT_INJECT_LOG=" + log};
  if (fault != nullptr) {
    options.set_env.push_back("FAULT_INJECT_IN=" + fault->program);
    options.set_env.push_back("FAULT_INJECT_CALL=" + fault->function);
    options.set_env.push_back("FAULT_INJECT_AT=" + std::to_string(fault->number));
    if (!fault->as.empty()) options.set_env.push_back("FAULT_INJECT_AS=" + fault->as);
  }
  Outcome outcome;
  outcome.run = run_program(tool.path, tool.args, options);
  outcome.run.out = without_root(outcome.run.out, root);
  outcome.run.err = without_root(outcome.run.err, root);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string relative = std::filesystem::relative(entry.path(), root).string();
    if (relative == tool.listing) outcome.listing_left = true;
    else if (relative.rfind(std::string(schedule_metrics) + "/", 0) != 0) outcome.left.insert(relative);
    if (relative.rfind(std::string(schedule_work) + "/", 0) == 0) outcome.run_folder_left = true;
  }
  if (tool.schedule) outcome.metrics = without_root(metrics_seen(root + "/" + schedule_metrics), root);
  outcome.log = read_file(log);
  std::filesystem::remove_all(root);
  std::filesystem::remove(log);
  return outcome;
}

// How many times a clean run calls each function, program by program.
using CallCounts = std::map<std::pair<std::string, std::string>, long>;

CallCounts counts_of(const std::string& log) {
  CallCounts counts;
  std::istringstream lines(log);
  std::string program, function;
  long number;
  while (lines >> program >> function >> number) {
    long& count = counts[{program, function}];
    if (number > count) count = number;
  }
  return counts;
}

// The numbers of a call to fail, from first on: every one, or a sample. The large fixture's
// first calls, as many as the small fixture's run makes, are the situations that those are;
// after them by default the last, the middle and those about the deleter's limits (entries
// held from 64 waiting, a ring of 256, refilled by 128 at a time).
std::vector<long> fault_numbers(long count, long first, bool every_one) {
  std::vector<long> numbers;
  for (long n = first; n <= count; ++n) {
    const bool sampled = n == count || n == count - 1 || n == count / 2 || n == 64 || n == 65 ||
                         n == 128 || n == 129 || n == 256 || n == 257 || n == 384 || n == 512;
    if (every_one || sampled) numbers.push_back(n);
  }
  return numbers;
}

// The tool's calls and its cmd's; the runner's own (it passes fault_inject on to no
// cleaner, whose calls the tools' sweep covers). The tools allocate no memory of their own:
// what their processes allocate is the C library's (the zone, the locale, a thread's start)
// and a sanitizer runtime's, which ends the process by design when it gets none. cmd's
// names and strings are its own.
bool swept(const Tool& tool, const std::string& program, const std::string& function) {
  const bool memory = function == "malloc" || function == "realloc";
  if (tool.schedule) return program == tool.program && !memory;
  return program == "cmd" || (program == tool.program && !memory);
}

struct Case {
  const Fixture* fixture;
  const Tool* tool;
  const Outcome* clean;
  Fault fault;
};

enum Class {
  wrong_deletion, crash, hang, sanitizer_report, unreported_outcome, listing_left_silently,
  cmd_ended_abnormally, run_folder_left, class_count
};

const char* const class_names[class_count] = {
    "wrong deletions", "crashes (signals)", "hangs", "sanitizer reports",
    "unreported outcomes", "listing files left silently", "cmd ended by a signal",
    "run folders left"};

// Control characters (the beeps, a line end) as C escapes, and long texts cut.
std::string shown(const std::string& text) {
  constexpr size_t shown_max = 90;
  std::string out;
  for (char c : text.substr(0, shown_max)) {
    if (c == '\a') out += "\\a";
    else if (c == '\n') out += "\\n";
    else if (static_cast<unsigned char>(c) < 32) out += '?';
    else out += c;
  }
  return text.size() > shown_max ? out + "..." : out;
}

// The line of text that holds byte at, its line end shown, in quotes; or that text ends.
std::string line_at(const std::string& text, size_t at) {
  if (at >= text.size()) return "the end";
  const size_t before = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
  const size_t start = before == std::string::npos ? 0 : before + 1;
  const size_t end = text.find('\n', at);
  return "\"" + shown(text.substr(start, end == std::string::npos ? end : end + 1 - start)) + "\"";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool has_line(const std::string& text) {
  for (const std::string& line : lines_of(text))
    if (!line.empty()) return true;
  return false;
}

bool sanitizer_wrote(const std::string& err) {
  return err.find("Sanitizer") != std::string::npos ||
         err.find("runtime error:") != std::string::npos;
}

// The names in a that b lacks, the first three spelled out.
std::string names_only_in(const std::set<std::string>& a, const std::set<std::string>& b) {
  std::string names;
  int shown_count = 0, more = 0;
  for (const std::string& name : a) {
    if (b.count(name) != 0) continue;
    if (shown_count++ < 3) names += (names.empty() ? "" : " ") + name;
    else ++more;
  }
  return more > 0 ? names + " and " + std::to_string(more) + " more" : names;
}

// The entries in the runner's work directory.
std::set<std::string> in_work_dir(const std::set<std::string>& entries) {
  std::set<std::string> found;
  for (const std::string& entry : entries)
    if (entry.rfind(std::string(schedule_work) + "/", 0) == 0) found.insert(entry);
  return found;
}

// What the run did otherwise than the clean run; empty when nothing.
std::string differences(const Outcome& clean, const Outcome& got) {
  std::string what;
  const auto add = [&what](const std::string& text) { what += (what.empty() ? "" : "; ") + text; };
  const std::string deleted = names_only_in(clean.left, got.left);
  const std::string kept = names_only_in(got.left, clean.left);
  if (!deleted.empty()) add("deleted " + deleted);
  if (!kept.empty()) add("kept " + kept);
  const std::string& want = clean.run.out;
  const std::string& have = got.run.out;
  if (have != want) {
    size_t at = 0;
    while (at < want.size() && at < have.size() && want[at] == have[at]) ++at;
    const long line = 1 + std::count(want.begin(), want.begin() + static_cast<long>(at), '\n');
    add("stdout line " + std::to_string(line) + ": " + line_at(have, at) + " for " +
        line_at(want, at));
  }
  if (got.metrics != clean.metrics) {
    const std::string& want_metrics = clean.metrics;
    size_t at = 0;
    while (at < want_metrics.size() && at < got.metrics.size() && want_metrics[at] == got.metrics[at]) ++at;
    add("metrics: " + line_at(got.metrics, at) + " for " + line_at(want_metrics, at));
  }
  if (got.run.exit_status != clean.run.exit_status)
    add("status " + std::to_string(got.run.exit_status));
  return what;
}

std::string how_it_ended(const Outcome& got) {
  std::string ended = got.run.timed_out ? "timed out"
                      : got.run.signal != 0 ? "signal " + std::to_string(got.run.signal)
                                            : "status " + std::to_string(got.run.exit_status);
  const auto err = lines_of(got.run.err);
  return ended + ", stderr " + (err.empty() ? "empty" : "\"" + shown(err.front()) + "\"");
}

// The log's last lines: what the programs were doing when the run was ended.
std::string last_calls(const std::string& log) {
  const auto lines = lines_of(log);
  std::string calls;
  for (size_t i = lines.size() > 3 ? lines.size() - 3 : 0; i < lines.size(); ++i)
    calls += (calls.empty() ? "" : ", ") + lines[i];
  return calls.empty() ? "none" : calls;
}

struct Verdict {
  bool reached = false;                  // the call came, and failed
  std::vector<std::pair<Class, std::string>> findings;
};

Verdict judge(const Case& c, const Outcome& got) {
  Verdict verdict;
  verdict.reached = got.log.find(" failed\n") != std::string::npos;
  const Outcome& clean = *c.clean;
  const std::string differ = differences(clean, got);
  const std::string told = how_it_ended(got);
  const auto add_finding = [&verdict](Class what, const std::string& text) {
    verdict.findings.emplace_back(what, text);
  };
  if (!names_only_in(clean.left, got.left).empty())
    add_finding(wrong_deletion, differ + "; " + told);
  if (got.run.timed_out) add_finding(hang, told + ", last calls " + last_calls(got.log));
  else if (got.run.signal != 0) add_finding(crash, told);
  if (sanitizer_wrote(got.run.err)) add_finding(sanitizer_report, told);
  const bool reported = got.run.exit_status != 0 && has_line(got.run.err);
  if (!differ.empty() && !reported && !got.run.timed_out && got.run.signal == 0)
    add_finding(unreported_outcome, differ + "; " + told);
  if (got.listing_left && !has_line(got.run.err)) add_finding(listing_left_silently, told);
  // The tool reports it, and cleans up after it; still, cmd should end on its own.
  if (got.run.err.find(" ended abnormally\n") != std::string::npos)
    add_finding(cmd_ended_abnormally, told);
  if (got.run_folder_left && got.run.err.find(": cannot remove it: ") == std::string::npos)
    add_finding(run_folder_left, told + ", left " + names_only_in(in_work_dir(got.left), {}));
  return verdict;
}

std::string label(const Case& c) {
  std::string text = c.tool->title + " [" + c.fixture->name() + "] " + c.fault.program + " " +
                     c.fault.function + " #" + std::to_string(c.fault.number);
  return c.fault.as.empty() ? text : text + " " + c.fault.as;
}

template <typename Work>
void in_parallel(size_t count, unsigned jobs, Work work) {
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned j = 0; j < jobs; ++j)
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < count;) work(i);
    });
  for (auto& worker : workers) worker.join();
}

struct Settings {
  bool full = false;
  unsigned jobs = 0;
  std::string only;   // empty: every tool
};

bool take_settings(int argc, char** argv, Settings* settings) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--full") == 0) settings->full = true;
    else if (std::strcmp(argv[i], "--jobs") == 0 && i + 1 < argc)
      settings->jobs = static_cast<unsigned>(std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) settings->only = argv[++i];
    else return false;
  }
  if (settings->jobs == 0) settings->jobs = std::max(1u, std::thread::hardware_concurrency());
  return true;
}

// A tool's clean run on a fixture, and the calls it made.
struct Subject {
  const Fixture* fixture;
  const Tool* tool;
  Outcome clean;
  CallCounts calls;
};

// A clean run that fails, or that ends otherwise after the sweep than before it (a stamp of
// the master moved), would make every comparison with it meaningless.
bool clean_run_sound(const Subject& s, const Outcome& run) {
  const std::string changed = differences(s.clean, run);
  if (run.run.exit_status == 0 && run.run.err.empty() && !run.listing_left && changed.empty())
    return true;
  std::printf("clean run of %s [%s]: %s%s%s%s\n", s.tool->title.c_str(), s.fixture->name().c_str(),
              how_it_ended(run).c_str(), run.listing_left ? ", listing left" : "",
              changed.empty() ? "" : "; changed: ", changed.c_str());
  return false;
}

// How many times the tool's run on the small fixture made the call.
long small_count(const std::vector<Subject>& subjects, const Tool* tool,
                 const CallCounts::key_type& call) {
  for (const Subject& s : subjects)
    if (s.tool == tool && s.fixture->name() == "small" && s.calls.count(call) != 0)
      return s.calls.at(call);
  return 0;
}

// Every call of the small fixture's runs, and of the large fixture's those fault_numbers
// gives, each failed in each of its ways.
std::vector<Case> cases_of(const std::vector<Subject>& subjects, bool full, long* points) {
  std::vector<Case> cases;
  for (const Subject& s : subjects) {
    const bool sampled = s.fixture->name() == "large" && !full;
    for (const auto& [call, count] : s.calls) {
      const auto& [program, function] = call;
      if (!swept(*s.tool, program, function)) continue;
      const long first = sampled ? small_count(subjects, s.tool, call) + 1 : 1;
      for (long number : fault_numbers(count, first, !sampled)) {
        ++*points;
        for (const std::string& as : ways_to_fail(function))
          cases.push_back({s.fixture, s.tool, &s.clean, {program, function, number, as}});
      }
    }
  }
  return cases;
}

// Each finding on a line, then a line for each class; false when the sweep fails.
bool report(const std::vector<Case>& cases, const std::vector<Verdict>& verdicts, long points) {
  long counts[class_count] = {};
  long not_reached = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    if (!verdicts[i].reached) {
      ++not_reached;
      std::printf("not reached: %s\n", label(cases[i]).c_str());
    }
    for (const auto& [what, text] : verdicts[i].findings) {
      ++counts[what];
      std::printf("%s: %s: %s\n", class_names[what], label(cases[i]).c_str(), text.c_str());
    }
  }
  std::printf("\nfault sweep: %ld points swept, %zu runs, %ld of them not reaching the call\n",
              points, cases.size(), not_reached);
  bool passed = true;
  for (int c = 0; c < class_count; ++c) {
    std::printf("  %-28s %6ld\n", class_names[c], counts[c]);
    passed = passed && counts[c] == 0;
  }
  return passed;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!take_settings(argc, argv, &settings)) {
    std::fprintf(stderr, "usage: fault_sweep [--full] [--jobs N] [--only TITLE]\n");
    return 2;
  }
  const Fixture small("small", small_entries());
  const Fixture large("large", large_entries());
  TempDir runs;
  std::atomic<long> run_count{0};
  const auto next_root = [&runs, &run_count] {
    return runs / ("run" + std::to_string(run_count++));
  };

  std::vector<Subject> subjects;
  bool sound = true;
  for (const Fixture* fixture : {&small, &large}) {
    for (const Tool& tool : tools) {
      if (!settings.only.empty() && tool.title != settings.only) continue;
      Subject s = {fixture, &tool, run_in_copy(*fixture, tool, nullptr, next_root()), {}};
      s.calls = counts_of(s.clean.log);
      sound = clean_run_sound(s, s.clean) && sound;
      subjects.push_back(std::move(s));
    }
  }
  if (!sound) return 1;

  long points = 0;
  const std::vector<Case> cases = cases_of(subjects, settings.full, &points);
  std::vector<Verdict> verdicts(cases.size());
  in_parallel(cases.size(), settings.jobs, [&](size_t i) {
    const Case& c = cases[i];
    verdicts[i] = judge(c, run_in_copy(*c.fixture, *c.tool, &c.fault, next_root()));
  });

  // The clean runs once more: the master trees kept their stamps throughout.
  for (const Subject& s : subjects)
    sound = clean_run_sound(s, run_in_copy(*s.fixture, *s.tool, nullptr, next_root())) && sound;
  return report(cases, verdicts, points) && sound ? 0 : 1;
}
