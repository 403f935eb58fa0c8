// The working directory of the cleaner runs: a folder that only the runner may use, where
// the cleaner's listing file is written and no one else can put anything in its way.
#ifndef PURGESCHED_WORK_DIR_H
#define PURGESCHED_WORK_DIR_H

#include <string>

// Takes base (made with mode 0700 when missing; otherwise it must be a directory, not a
// link, of the effective user, mode 0700), makes a folder of this run's own in it and
// makes that the current directory. False after one line on standard error; then too
// leave_work_dir() is due, for what was made before the failure.
bool enter_work_dir(const std::string& base);

// Leaves this run's folder, if it was entered, and removes it, with a listing file that a
// killed cleaner left; lets go of base. False after one line on standard error.
bool leave_work_dir();

#endif
