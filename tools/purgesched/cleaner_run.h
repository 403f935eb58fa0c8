// One configuration line's run of the cleaner, and what the runner makes of its output.
#ifndef PURGESCHED_CLEANER_RUN_H
#define PURGESCHED_CLEANER_RUN_H

#include <signal.h>

#include <string>

#include "fields.h"

// The signal (SIGINT, SIGTERM, SIGHUP) that asked the runner to end, or 0. The cleaner
// that runs then gets it too, and no further line is run.
extern volatile sig_atomic_t ending_signal;

// Returns the name of line in every line the runner writes of it, and in its metrics:
// FILE:LINE, as a refusal of the line names it (/etc/dirkeep/purge.d/20-cache.conf:3).
std::string line_name(const PurgeLine& line);

// What one line's run came to. The cleaner's three counts as its summary gives them, the
// third being the files old enough to go (its "documents deleted", which counts a file
// kept as read-only too); beside them what the runner saw of each: a Deleted line (or
// Would delete, in a preview) for each file that went, a "cannot delete" line on its
// standard error for each that did not. What is left of the old ones stayed: read-only
// files, directories, other kinds, or a file gone before its turn.
struct LineReport {
  PurgeLine line;
  bool counted = false;       // the summary came whole, and the three counts with it
  long requested = 0;
  long accessed = 0;
  long old = 0;
  bool preview = false;       // the cleaner said that nothing was deleted
  long removed = 0;           // Deleted lines
  long to_remove = 0;         // Would delete lines
  long failed = 0;            // cannot delete lines
  double duration_seconds = -1;   // from start to end; below 0 when the clock failed
  int clock_error = 0;            // then its errno
  bool succeeded = false;         // the run ended with status 0, its report read whole

  long kept() const { return old - removed - to_remove - failed; }
};

// Runs cleaner (an absolute path) for line, with --dry-run when line.preview or
// dry_run, from the current directory, without a shell and with a small environment of
// its own. Its standard output goes to ours and its standard error to ours, each line
// named by line_name(line); the cleaner's failures go at warning, a note on the directory's
// mount at notice, the rest at info. The summary becomes one closing line with the counts.
// The runner's own reasons follow, on standard error.
LineReport run_cleaner(const std::string& cleaner, const PurgeLine& line, bool dry_run);

#endif
