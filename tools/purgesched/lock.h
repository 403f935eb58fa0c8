// One runner at a time: the work directory itself is the lock, taken with flock(2). There
// is no lock file that someone could plant, link elsewhere or hold for good: only a
// process that may open the directory (its owner's, the runner's, mode 0700, as
// work_dir.h checks before the lock is taken) can hold its lock. The lock goes with the
// open descriptor, so it ends with the runner however the runner ends, and the cleaner,
// which gets no descriptor of the runner's, holds none of it.
#ifndef PURGESCHED_LOCK_H
#define PURGESCHED_LOCK_H

#include <string>

// Takes the lock of the directory open at fd, which path names in the lines. There are
// three ways this goes when another runner holds it:
//   wait, not yet told: one line on standard error says that this run waits, *told is set;
//   wait: this waits until the lock is let go, or until an ending signal comes
//     (ending_signal set: false, nothing said);
//   no wait: false after one line that names the other run and that nothing was cleaned.
// Any failed call: false after one line with its reason.
bool lock_work_dir(int fd, const std::string& path, bool wait, bool* told);

#endif
