// Reading the entries of one directory that a listing names.
#ifndef CMD_DIR_H
#define CMD_DIR_H

#include "names.h"
#include "parse.h"

// False for names that a listing leaves out: "." and "..", hidden names (a leading '.'),
// and names that an OS/2 or DOS volume cannot hold (a control character or any of
// \ / : * ? " < > |), so that no listing line can stand for another file.
bool is_listable_name(const char* name);

// Adds to names every listable entry of source.directory that matches source.pattern
// (an empty pattern matches every entry). Entries are not followed into. Returns 0, or
// the errno value of the failure (ENOMEM when the names do not fit in memory).
int read_matching_names(const ListingSource& source, NameList* names);

#endif
