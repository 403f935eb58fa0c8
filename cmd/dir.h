// Reading the entries of one directory that a listing names.
#ifndef CMD_DIR_H
#define CMD_DIR_H

#include "names.h"
#include "parse.h"

// Adds to names every entry of source.directory that DIR lists for source.pattern under
// the OS/2 naming rules (os2names.h). Entries are not followed into. Returns 0, or
// the errno value of the failure (ENOMEM when the names do not fit in memory).
int read_matching_names(const ListingSource& source, NameList* names);

#endif
