// Reads the entries of one directory that a listing names.
#ifndef CMD_DIR_H
#define CMD_DIR_H

#include "name_list.h"
#include "parse.h"
#include "pathwalk.h"

// Adds to names every entry of source.directory that DIR lists for source.pattern under
// the OS/2 naming rules (os2names.h). The directory is reached as the tools reach the one
// they hold (pathwalk.h); entries are not followed into. Returns 0, a refusal of the walk
// (a negative value, *refusal filled in), or the errno value of the failure (ENOMEM when
// the names do not fit in memory).
int read_matching_names(const ListingSource& source, NameList* names, WalkRefusal* refusal);

#endif
