// The run's metrics for a monitoring system: a file in Prometheus's text format, as
// node_exporter's textfile collector reads it from its folder, replaced whole or not at all.
#ifndef PURGESCHED_METRICS_H
#define PURGESCHED_METRICS_H

#include <string>
#include <vector>

#include "cleaner_run.h"

// Where the metrics go: the folder, opened and judged before the run (which changes its
// current directory, and whose cleaning goes on when the folder is refused), and the
// file's name in it.
struct MetricsFile {
  std::string path;     // as given; empty: no metrics are written
  std::string folder_path;
  std::string name;
  int folder = -1;      // open while path is not empty and the folder was taken
  bool refused = false; // told on standard error: the run fails
};

// Opens path's folder for the metrics. There are two ways to ask: with folder_required
// (--metrics), a folder that is missing is refused as any folder that cannot be opened;
// without it (--metrics-if-folder, as the service asks for node_exporter's folder), a
// missing folder means that no metrics are written, and nothing is said. A folder that is
// a symbolic link, or that is not safe to take as the configuration's folders are not
// (checks.h), is refused: whoever may write it could swap the file between the write and
// the rename, or turn the rename somewhere else. A refusal is told on standard error.
MetricsFile open_metrics_folder(const std::string& path, bool folder_required);

// Returns the metrics in the text format: per line (labelled with its directory, pattern
// and name) the counts of its report and its duration, then the run's end (end_seconds
// since the epoch) and exit status. A count the cleaner did not give is left out.
std::string metrics_text(const std::vector<LineReport>& reports, int exit_status, long end_seconds);

// Writes metrics_text into a new file beside metrics->path and renames it to that name,
// so that a reader finds the previous file or this one, whole, whatever fails or ends the
// run meanwhile. True when it was written, or when none is asked for; false after a line
// on standard error, with the previous file left as it was.
bool write_metrics(MetricsFile* metrics, const std::vector<LineReport>& reports, int exit_status);

#endif
