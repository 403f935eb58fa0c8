// dirkeep-purge: runs the cleaner for each line of the schedule's configuration, from a
// working directory of its own, and reports one line per event.
//   dirkeep-purge [--dry-run] [--no-wait] [--quiet] [--journal-priorities] [--config FILE]
//                 [--work-dir DIR] [--metrics FILE | --metrics-if-folder FILE]
//   dirkeep-purge --check [--config FILE]
//   dirkeep-purge --help | --version
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <iterator>
#include <string>
#include <vector>

#include "check.h"
#include "cleaner_run.h"
#include "configuration.h"
#include "metrics.h"
#include "options.h"
#include "own_program.h"
#include "shown.h"
#include "work_dir.h"

namespace {

constexpr int status_done = 0;
constexpr int status_failed = 1;
constexpr int status_usage = 8;
// A run that a signal ended has, as a shell reports it, this and the signal's number.
constexpr int status_signal_base = 128;

// DEFAULT_CONFIG has to be a string literal, because the help text joins it to its neighbours at
// compile time.
constexpr char default_config[] = DEFAULT_CONFIG;
constexpr char default_work_dir[] = "/run/dirkeep-purge";
// The installed cleaner relative to this program's folder (sbin to bin); the build tree
// lays the two out the same way.
constexpr char cleaner_from_here[] = CLEANER_FROM_SBIN;

const char help_text[] =
    "Usage: dirkeep-purge [--dry-run] [--no-wait] [--quiet] [--journal-priorities]\n"
    "                     [--config FILE] [--work-dir DIR]\n"
    "                     [--metrics FILE | --metrics-if-folder FILE]\n"
    "       dirkeep-purge --check [--config FILE]\n"
    "       dirkeep-purge --help | --version\n"
    "\n"
    "Runs purgeold2 --verbose for each line DIRECTORY PATTERN MAXDAYS [preview]\n"
    "[noatime-ok] of the configuration, " DEFAULT_CONFIG " and the\n"
    "drop-ins beside it (*.conf in the folder of the same name ending in .d), after\n"
    "checking every line and who may write the files. Each line of output begins\n"
    "with the configuration line it is about, FILE:LINE. One run at a time: a second\n"
    "one waits for the first to end.\n"
    "\n"
    "Options:\n"
    "  --dry-run        runs every line as a preview: names what would be deleted,\n"
    "                   deletes nothing\n"
    "  --check          runs nothing: checks every file and line, and that each\n"
    "                   line's directory exists\n"
    "  --no-wait        ends at once, with status 1, when another run is going\n"
    "  --quiet          prints the failures only (the cron job's mail comes only then)\n"
    "  --journal-priorities\n"
    "                   begins each line with its priority for the journal, <3> to\n"
    "                   <6> (the service's way: journalctl -p warning lists failures)\n"
    "  --config FILE    reads FILE and its drop-ins instead\n"
    "  --work-dir DIR   runs the cleaner in DIR (default /run/dirkeep-purge), for tests\n"
    "                   and for users without a folder of their own under /run\n"
    "  --metrics FILE   writes the counts of each line, the run's end and its status\n"
    "                   to FILE in Prometheus's text format, replacing it whole\n"
    "  --metrics-if-folder FILE\n"
    "                   the same when FILE's folder exists (the service's way, for\n"
    "                   node_exporter's folder)\n"
    "  --help           alone: prints this help\n"
    "  --version        alone: prints the version\n"
    "\n"
    "Exit status:\n"
    "  0  every line's run ended with status 0 (also when no line is configured)\n"
    "  1  the configuration was refused or holds an invalid line (nothing ran), the\n"
    "     working directory could not be used, another run was going (--no-wait),\n"
    "     a line's run failed, or the metrics could not be written; with --check, a\n"
    "     problem was found\n"
    "  8  a usage error\n"
    "\n"
    "Manual pages: man dirkeep-purge, man dirkeep-purge.conf\n";

struct Options {
  bool dry_run = false;
  bool check = false;
  bool no_wait = false;
  bool quiet = false;
  bool priorities = false;
  std::string config = default_config;
  std::string work_dir = default_work_dir;
  std::string metrics;              // empty: none
  bool metrics_folder_required = true;
};

// Always returns false, so that take_options can report and give up in one statement.
bool usage_error(const std::string& why) {
  write_line(2, "dirkeep-purge: " + why + " (dirkeep-purge --help shows the usage)");
  return false;
}

// What the grammar refused (options.h), in the runner's words.
bool refuse_option(const OptionsRead& read) {
  const std::string word = read.refused;
  if (read.fault == OptionFault::unknown) return usage_error("unknown argument \"" + word + "\"");
  if (read.fault == OptionFault::no_value) return usage_error(word + " needs a value");
  if (word == "--metrics" || word == "--metrics-if-folder")
    return usage_error("--metrics or --metrics-if-folder given twice");
  return usage_error(word + " given twice");
}

// The runner's options by the tools' grammar; it takes no arguments after them.
bool take_options(int argc, char** argv, Options* options) {
  const char* config = nullptr;
  const char* work_dir = nullptr;
  const char* metrics = nullptr;
  bool metrics_if_folder = false;
  const Option runner_options[] = {
      flag_option("--dry-run", &options->dry_run),
      flag_option("--check", &options->check),
      flag_option("--no-wait", &options->no_wait),
      flag_option("--quiet", &options->quiet),
      flag_option("--journal-priorities", &options->priorities),
      value_option("--config", &config),
      value_option("--work-dir", &work_dir),
      // One metrics file, and two words for it: given twice whichever the second is.
      value_option("--metrics", &metrics),
      value_option("--metrics-if-folder", &metrics, &metrics_if_folder),
  };
  const OptionsRead read = read_options(argc, argv, runner_options, std::size(runner_options));
  if (read.fault != OptionFault::none) return refuse_option(read);
  if (read.first_argument < argc)
    return usage_error("unknown argument \"" + std::string(argv[read.first_argument]) + "\"");
  if (config != nullptr) options->config = config;
  if (work_dir != nullptr) options->work_dir = work_dir;
  if (metrics != nullptr) options->metrics = metrics;
  options->metrics_folder_required = !metrics_if_folder;
  // A check runs nothing: no preview, no working directory, no lock to wait for.
  if (options->check && (options->dry_run || options->no_wait || options->quiet ||
                         options->priorities || work_dir != nullptr || metrics != nullptr))
    return usage_error("--check takes no option but --config");
  return true;
}

// The cleaner beside this program, by an absolute path: never one found along PATH.
bool find_cleaner(std::string* cleaner) {
  char folder[own_program_path_size];
  const int unfound = read_own_program_folder(folder, sizeof folder);
  if (unfound != 0) {
    write_line(2, std::string("dirkeep-purge: cannot find its own program: ") + strerror(unfound));
    return false;
  }
  *cleaner = std::string(folder) + "/" + cleaner_from_here;
  return true;
}

// Only records the number; run_lines acts on it between runs, outside the handler.
void note_ending(int signal_number) { ending_signal = signal_number; }

void catch_ending_signals() {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = note_ending;
  sigemptyset(&action.sa_mask);
  // The zeroed flags leave out SA_RESTART, so a blocking call can return early with EINTR;
  // write_own_text repeats its write in that case.
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
  // With SIGPIPE ignored, writing to a closed pipe returns an error that output_failed()
  // remembers, instead of killing the program before its work folder is removed.
  signal(SIGPIPE, SIG_IGN);
}

// Dies of the caught signal itself, so that the parent process sees a death by signal and not an
// ordinary exit status.
void end_by_signal() {
  signal(ending_signal, SIG_DFL);
  raise(ending_signal);
}

int run_lines(const std::vector<PurgeLine>& lines, const Options& options, const std::string& cleaner,
              std::vector<LineReport>* reports) {
  if (!enter_work_dir(options.work_dir, !options.no_wait)) {
    leave_work_dir();
    return status_failed;
  }
  bool all_done = true;
  for (const auto& line : lines) {
    if (ending_signal != 0) break;
    reports->push_back(run_cleaner(cleaner, line, options.dry_run));
    all_done = reports->back().succeeded && all_done;
  }
  all_done = leave_work_dir() && all_done;
  return all_done ? status_done : status_failed;
}

// With nothing configured a run says so in one line, by hand or on a schedule, so that the
// journal shows that it ran and what it read. --quiet, which prints only failures (the
// cron job, whose output is mailed), is to leave this line out.
void say_nothing_configured(const std::string& config) {
  write_line(1, "dirkeep-purge: no directory is configured in " + config + " or " +
                    drop_in_folder(config) + "/*.conf");
}

// status, or 1 after a line on standard error when some of the output could not be written.
int status_told(int status) {
  if (!output_failed()) return status;
  write_line(2, std::string("dirkeep-purge: cannot write its report: ") + output_failed());
  return status_failed;
}

// The run's end after status: its metrics, when asked for, with the status that the run
// ends with (a metrics file that cannot be written makes it 1); then a signal that asked
// the runner to end ends it.
int ended(int status, MetricsFile* metrics, const std::vector<LineReport>& reports) {
  const int reported = ending_signal != 0 ? status_signal_base + ending_signal
                       : output_failed()  ? status_failed
                                          : status;
  if (!write_metrics(metrics, reports, reported)) status = status_failed;
  if (ending_signal != 0) end_by_signal();
  return status_told(status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "--help") == 0) {
    write_own_text(1, help_text);
    return status_told(status_done);
  }
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    write_line(1, "dirkeep-purge (dirkeep) " DIRKEEP_VERSION);
    return status_told(status_done);
  }
  Options options;
  if (!take_options(argc, argv, &options)) return status_usage;
  set_line_mode(options.priorities, options.quiet);
  catch_ending_signals();
  if (options.check) return status_told(report_check(options.config) ? status_done : status_failed);
  MetricsFile metrics;
  if (!options.metrics.empty())
    metrics = open_metrics_folder(options.metrics, options.metrics_folder_required);
  std::vector<LineReport> reports;

  std::vector<PurgeLine> lines;
  if (!read_configuration(options.config, &lines)) {
    write_line(2, "dirkeep-purge: nothing was cleaned");
    return ended(status_failed, &metrics, reports);
  }
  if (lines.empty()) {
    say_nothing_configured(options.config);
    return ended(status_done, &metrics, reports);
  }
  std::string cleaner;
  if (!find_cleaner(&cleaner)) return ended(status_failed, &metrics, reports);
  return ended(run_lines(lines, options, cleaner, &reports), &metrics, reports);
}
