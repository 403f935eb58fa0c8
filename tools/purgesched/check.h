// dirkeep-purge --check: the verdict on the configuration, with nothing run and no lock
// taken, for an administrator after an edit (as `visudo -c` is for sudoers).
#ifndef PURGESCHED_CHECK_H
#define PURGESCHED_CHECK_H

#include <string>

// Reads and judges config and its drop-ins as a run does, and each line's directory as
// well (check_configuration). True after one line on standard output, "N lines in M
// files, all valid"; false after every problem on standard error, FILE:LINE: WHAT for a
// line and dirkeep-purge: FILE: WHAT for a file or folder.
bool report_check(const std::string& config);

#endif
