#include "metrics.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "checks.h"
#include "shown.h"

namespace {

// Readable by node_exporter, which runs as a user of its own; written by the runner only.
constexpr mode_t metrics_mode = 0644;
constexpr int temporary_attempts_max = 100;

void tell(const MetricsFile& metrics, const std::string& why) {
  write_line(2, "dirkeep-purge: cannot write the metrics to " + metrics.path + ": " + why);
}

std::string call_failed(const char* call, int error_number) {
  return std::string(call) + ": " + strerror(error_number);
}

// A label value as the format takes it: '\', '"' and the line feed escaped; a byte that is
// no part of well-formed UTF-8 (which the format requires) as '?'.
std::string label_value(const std::string& text) {
  return rewrite_by_character(text, [](const char* at, int sequence, std::string* value) {
    if (*at == '\\') *value += "\\\\";
    else if (*at == '"') *value += "\\\"";
    else if (*at == '\n') *value += "\\n";
    else value->append(at, static_cast<size_t>(sequence));
  });
}

std::string labels(const PurgeLine& line) {
  return "{directory=\"" + label_value(line.directory) + "\",pattern=\"" + label_value(line.pattern) +
         "\",line=\"" + label_value(line_name(line)) + "\"}";
}

void add_family(std::string* text, const char* name, const char* help) {
  *text += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " gauge\n";
}

// One gauge per line: the value that each report gives, if it gives one.
struct LineGauge {
  const char* name;
  const char* help;
  bool needs_counts;   // only for a line whose summary came whole
  long (*value)(const LineReport&);
};

const LineGauge line_gauges[] = {
    {"dirkeep_purge_files_requested", "Entries that purgeold2 listed for the line, in the last run.",
     true, [](const LineReport& r) { return r.requested; }},
    {"dirkeep_purge_files_accessed", "Listed entries whose stamps purgeold2 read, in the last run.",
     true, [](const LineReport& r) { return r.accessed; }},
    {"dirkeep_purge_files_old",
     "Entries old enough to go (purgeold2's documents deleted), in the last run.", true,
     [](const LineReport& r) { return r.old; }},
    {"dirkeep_purge_files_removed", "Files removed in the last run (none in a preview).", false,
     [](const LineReport& r) { return r.removed; }},
    {"dirkeep_purge_files_kept",
     "Old entries that stayed in the last run: read-only files, directories, other kinds.", true,
     [](const LineReport& r) { return r.kept(); }},
    {"dirkeep_purge_files_failed", "Old files whose removal failed in the last run.", false,
     [](const LineReport& r) { return r.failed; }},
};

std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

// The folder's name in the reasons, and the file's name in it.
void split_path(MetricsFile* metrics) {
  const size_t slash = metrics->path.rfind('/');
  metrics->folder_path = slash == std::string::npos ? "." : slash == 0 ? "/" : metrics->path.substr(0, slash);
  metrics->name = slash == std::string::npos ? metrics->path : metrics->path.substr(slash + 1);
}

// A new file of this run's own in the folder: never one that is there (a link planted at
// its name, or a file another run writes), and never followed.
int create_temporary(const MetricsFile& metrics, std::string* name, std::string* why) {
  for (int attempt = 0;; ++attempt) {
    *name = "." + metrics.name + "." + std::to_string(getpid());
    if (attempt > 0) *name += "." + std::to_string(attempt);
    const int fd = openat(metrics.folder, name->c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, metrics_mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST || attempt + 1 == temporary_attempts_max) {
      *why = "cannot create " + metrics.folder_path + "/" + *name + ": " + strerror(errno);
      return -1;
    }
  }
}

// text into fd, whole, and on the disk before the rename makes it the file: a crash
// after the rename must not leave an empty file in the previous one's place.
std::string write_whole(int fd, const std::string& text) {
  // The service's umask would leave it to root alone.
  if (fchmod(fd, metrics_mode) != 0) return call_failed("fchmod", errno);
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t step = write(fd, text.data() + written, text.size() - written);
    if (step < 0 && errno == EINTR) continue;
    if (step < 0) return call_failed("write", errno);
    if (step == 0) return "write: a write took nothing";
    written += static_cast<size_t>(step);
  }
  if (fsync(fd) != 0) return call_failed("fsync", errno);
  return "";
}

// The new file under the metrics file's name; "" or why not. The temporary file is gone
// either way, or the reason says that it stays.
std::string replace_file(const MetricsFile& metrics, const std::string& text) {
  std::string temporary, why;
  const int fd = create_temporary(metrics, &temporary, &why);
  if (fd < 0) return why + " (the previous file stays)";
  why = write_whole(fd, text);
  if (close(fd) != 0 && why.empty()) why = call_failed("close", errno);
  if (why.empty() && renameat(metrics.folder, temporary.c_str(), metrics.folder, metrics.name.c_str()) != 0)
    why = call_failed("rename", errno);
  if (why.empty()) return "";
  if (unlinkat(metrics.folder, temporary.c_str(), 0) != 0)
    why += "; " + metrics.folder_path + "/" + temporary + " stays: " + strerror(errno);
  return why + " (the previous file stays)";
}

}  // namespace

MetricsFile open_metrics_folder(const std::string& path, bool folder_required) {
  MetricsFile metrics;
  metrics.path = path;
  split_path(&metrics);
  const auto refuse = [&metrics](const std::string& why) {
    tell(metrics, why);
    metrics.refused = true;
    if (metrics.folder >= 0) close(metrics.folder);
    metrics.folder = -1;
    return metrics;
  };
  if (metrics.name.empty() || metrics.name == "." || metrics.name == "..")
    return refuse("it names a folder, not a file in one");
  metrics.folder = open(metrics.folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (metrics.folder < 0) {
    const int open_error = errno;
    if (open_error == ENOENT && !folder_required) {
      metrics.path.clear();
      return metrics;
    }
    struct stat status;
    const bool link = lstat(metrics.folder_path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
    return refuse("its folder " + metrics.folder_path + ": " +
                  (link ? "a symbolic link, not a folder" : strerror(open_error)));
  }
  struct stat status;
  if (fstat(metrics.folder, &status) != 0)
    return refuse("its folder " + metrics.folder_path + ": " + strerror(errno));
  const std::string unsafe = unsafe_to_take(metrics.folder, status);
  if (!unsafe.empty()) return refuse("its folder " + metrics.folder_path + ": " + unsafe);
  return metrics;
}

std::string metrics_text(const std::vector<LineReport>& reports, int exit_status, long end_seconds) {
  std::string text;
  for (const LineGauge& gauge : line_gauges) {
    add_family(&text, gauge.name, gauge.help);
    for (const LineReport& report : reports)
      if (report.counted || !gauge.needs_counts)
        text += gauge.name + labels(report.line) + " " + std::to_string(gauge.value(report)) + "\n";
  }
  add_family(&text, "dirkeep_purge_line_duration_seconds",
             "How long the line's run of purgeold2 took, in the last run.");
  for (const LineReport& report : reports)
    text += "dirkeep_purge_line_duration_seconds" + labels(report.line) + " " +
            seconds_text(report.duration_seconds) + "\n";
  add_family(&text, "dirkeep_purge_last_run_end_time_seconds",
             "When the last run ended, in seconds since the Unix epoch.");
  text += "dirkeep_purge_last_run_end_time_seconds " + std::to_string(end_seconds) + "\n";
  add_family(&text, "dirkeep_purge_last_run_exit_status",
             "The last run's exit status: 0 when every line ran well, 1 when one failed or none"
             " ran, 128 and the number of the signal that ended it.");
  text += "dirkeep_purge_last_run_exit_status " + std::to_string(exit_status) + "\n";
  return text;
}

bool write_metrics(MetricsFile* metrics, const std::vector<LineReport>& reports, int exit_status) {
  if (metrics->refused) return false;
  if (metrics->path.empty()) return true;
  for (const LineReport& report : reports) {
    if (report.duration_seconds < 0) {
      tell(*metrics, "the clock could not be read for " + line_name(report.line) + ": " +
                         strerror(report.clock_error));
      return false;
    }
  }
  timespec now;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) {
    tell(*metrics, call_failed("clock_gettime", errno));
    return false;
  }
  const std::string why = replace_file(*metrics, metrics_text(reports, exit_status, now.tv_sec));
  if (!why.empty()) tell(*metrics, why);
  // Synced too, so that the rename itself outlasts a crash.
  else if (fsync(metrics->folder) != 0)
    tell(*metrics, "fsync of " + metrics->folder_path + ": " + strerror(errno) +
                       " (the new file is in place, but may not outlast a crash)");
  else return true;
  return false;
}
