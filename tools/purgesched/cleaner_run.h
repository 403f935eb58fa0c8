// One configuration line's run of the cleaner, and what the runner makes of its output.
#ifndef PURGESCHED_CLEANER_RUN_H
#define PURGESCHED_CLEANER_RUN_H

#include <signal.h>

#include <string>

#include "fields.h"

// The signal (SIGINT, SIGTERM, SIGHUP) that asked the runner to end, or 0. The cleaner
// that runs then gets it too, and no further line is run.
extern volatile sig_atomic_t ending_signal;

// Runs cleaner (an absolute path) for line, with --dry-run when line.preview or
// dry_run, from the current directory, without a shell and with a small environment of
// its own. Its standard output goes to ours and its standard error to ours, each line
// prefixed with the line's directory; the three counts become one closing line.
// True when it ended with status 0.
bool run_cleaner(const std::string& cleaner, const PurgeLine& line, bool dry_run);

#endif
