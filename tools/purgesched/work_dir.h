// The working directory of the cleaner runs: a folder that only the runner may use, where
// the cleaner's listing file is written and no one else can put anything in its way. It
// is also the lock that lets one runner at a time use it (lock.h).
#ifndef PURGESCHED_WORK_DIR_H
#define PURGESCHED_WORK_DIR_H

#include <string>

// Takes base (made with mode 0700 when missing; otherwise it must be a directory, not a
// link, of the effective user, mode 0700), holds its lock for the rest of the run (after
// waiting for another run that holds it, or not: wait as lock_work_dir takes it), makes a
// folder of this run's own in it and makes that the current directory. False after one
// line on standard error, or with nothing said when an ending signal came while it waited;
// then too leave_work_dir() is due, for what was made before the failure.
bool enter_work_dir(const std::string& base, bool wait);

// Leaves this run's folder, if it was entered, and removes it, with a listing file that a
// killed cleaner left; lets go of base and its lock. False after one line on standard error.
bool leave_work_dir();

#endif
