// Reads the schedule's configuration: the file, then the drop-ins of the folder beside
// it in name order, each checked to be safe to take before a line of it is read.
#ifndef PURGESCHED_CONFIGURATION_H
#define PURGESCHED_CONFIGURATION_H

#include <string>
#include <vector>

#include "fields.h"

// Returns the drop-in folder that goes with a configuration file: its name with ".conf"
// replaced by ".d" (purge.conf, purge.d), or ".d" added to a name that does not end in
// ".conf".
std::string drop_in_folder(const std::string& file);

// Reads file and the drop-ins of its folder into *lines. Every refusal (a file or folder
// that someone but root or this user owns, or that its group, others or an entry of its
// ACL let others write; a drop-in link whose way to its target is not safe; a file that
// cannot be read) and every line that is not valid goes to standard error, one line each;
// false when there was any.
bool read_configuration(const std::string& file, std::vector<PurgeLine>* lines);

// Reads as read_configuration does, for --check, which runs nothing and so judges one thing
// more: a line whose directory does not exist or is not a directory is not valid either.
// *files is set to the number of files read.
bool check_configuration(const std::string& file, std::vector<PurgeLine>* lines, int* files);

#endif
