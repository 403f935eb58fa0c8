// dirkeep-purge: runs the cleaner for each line of the schedule's configuration, from a
// working directory of its own, and reports one line per event.
//   dirkeep-purge [--dry-run] [--no-wait] [--config FILE] [--work-dir DIR]
//   dirkeep-purge --check [--config FILE]
//   dirkeep-purge --help | --version
#include <errno.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "check.h"
#include "cleaner_run.h"
#include "configuration.h"
#include "shown.h"
#include "work_dir.h"

namespace {

constexpr int status_done = 0;
constexpr int status_failed = 1;
constexpr int status_usage = 8;

constexpr char default_config[] = DEFAULT_CONFIG;
constexpr char default_work_dir[] = "/run/dirkeep-purge";
// The installed cleaner relative to this program's folder (sbin to bin); the build tree
// lays the two out the same way.
constexpr char cleaner_from_here[] = CLEANER_FROM_SBIN;

const char help_text[] =
    "Usage: dirkeep-purge [--dry-run] [--no-wait] [--config FILE] [--work-dir DIR]\n"
    "       dirkeep-purge --check [--config FILE]\n"
    "       dirkeep-purge --help | --version\n"
    "\n"
    "Runs purgeold2 --verbose for each line DIRECTORY PATTERN MAXDAYS [preview]\n"
    "[noatime-ok] of the configuration, " DEFAULT_CONFIG " and the\n"
    "drop-ins beside it (*.conf in the folder of the same name ending in .d), after\n"
    "checking every line and who may write the files. Each line of output names its\n"
    "directory. One run at a time: a second one waits for the first to end.\n"
    "\n"
    "Options:\n"
    "  --dry-run        runs every line as a preview: names what would be deleted,\n"
    "                   deletes nothing\n"
    "  --check          runs nothing: checks every file and line, and that each\n"
    "                   line's directory exists\n"
    "  --no-wait        ends at once, with status 1, when another run is going\n"
    "  --config FILE    reads FILE and its drop-ins instead\n"
    "  --work-dir DIR   runs the cleaner in DIR (default /run/dirkeep-purge), for tests\n"
    "                   and for users without a folder of their own under /run\n"
    "  --help           alone: prints this help\n"
    "  --version        alone: prints the version\n"
    "\n"
    "Exit status:\n"
    "  0  every line's run ended with status 0 (also when no line is configured)\n"
    "  1  the configuration was refused or holds an invalid line (nothing ran), the\n"
    "     working directory could not be used, another run was going (--no-wait),\n"
    "     or a line's run failed; with --check, a problem was found\n"
    "  8  a usage error\n"
    "\n"
    "Manual pages: man dirkeep-purge, man dirkeep-purge.conf\n";

struct Options {
  bool dry_run = false;
  bool check = false;
  bool no_wait = false;
  std::string config = default_config;
  std::string work_dir = default_work_dir;
};

bool usage_error(const std::string& why) {
  write_line(2, "dirkeep-purge: " + why + " (dirkeep-purge --help shows the usage)");
  return false;
}

bool take_options(int argc, char** argv, Options* options) {
  bool config_seen = false, work_dir_seen = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--dry-run" && !options->dry_run) {
      options->dry_run = true;
    } else if (option == "--check" && !options->check) {
      options->check = true;
    } else if (option == "--no-wait" && !options->no_wait) {
      options->no_wait = true;
    } else if ((option == "--config" && !config_seen) || (option == "--work-dir" && !work_dir_seen)) {
      if (i + 1 == argc || argv[i + 1][0] == '\0') return usage_error(option + " needs a value");
      if (option == "--config") {
        options->config = argv[++i];
        config_seen = true;
      } else {
        options->work_dir = argv[++i];
        work_dir_seen = true;
      }
    } else if (option == "--dry-run" || option == "--check" || option == "--no-wait" ||
               option == "--config" || option == "--work-dir") {
      return usage_error(option + " given twice");
    } else {
      return usage_error("unknown argument \"" + option + "\"");
    }
  }
  // A check runs nothing: no preview, no working directory, no lock to wait for.
  if (options->check && (options->dry_run || options->no_wait || work_dir_seen))
    return usage_error("--check takes no option but --config");
  return true;
}

// The cleaner beside this program, by an absolute path: never one found along PATH.
bool find_cleaner(std::string* cleaner) {
  char own[4096];
  const ssize_t length = readlink("/proc/self/exe", own, sizeof own - 1);
  if (length <= 0) {
    write_line(2, std::string("dirkeep-purge: cannot find its own program: ") + strerror(errno));
    return false;
  }
  own[length] = '\0';
  std::string folder(own);
  folder.erase(folder.rfind('/'));
  *cleaner = folder + "/" + cleaner_from_here;
  return true;
}

void note_ending(int signal_number) { ending_signal = signal_number; }

void catch_ending_signals() {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = note_ending;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal_number, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

void end_by_signal() {
  signal(ending_signal, SIG_DFL);
  raise(ending_signal);
}

int run_lines(const std::vector<PurgeLine>& lines, const Options& options, const std::string& cleaner) {
  if (!enter_work_dir(options.work_dir, !options.no_wait)) {
    leave_work_dir();
    if (ending_signal != 0) end_by_signal();
    return status_failed;
  }
  bool all_done = true;
  for (const auto& line : lines) {
    if (ending_signal != 0) break;
    all_done = run_cleaner(cleaner, line, options.dry_run) && all_done;
  }
  all_done = leave_work_dir() && all_done;
  if (ending_signal != 0) end_by_signal();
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
  catch_ending_signals();
  if (options.check) return status_told(report_check(options.config) ? status_done : status_failed);

  std::vector<PurgeLine> lines;
  if (!read_configuration(options.config, &lines)) {
    write_line(2, "dirkeep-purge: nothing was cleaned");
    return status_failed;
  }
  if (lines.empty()) {
    say_nothing_configured(options.config);
    return status_told(status_done);
  }
  std::string cleaner;
  if (!find_cleaner(&cleaner)) return status_failed;
  return status_told(run_lines(lines, options, cleaner));
}
