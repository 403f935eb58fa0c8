// The entries told ahead: a second reader of the listing file keeps as far ahead of the
// listing step as the platform reads ahead, and tells it each entry it will be asked
// about (platform_tell_entry_ahead). It is a hint and no more: the platform gives a read
// made ahead only to the entry that was told, so a reader that could not open the file,
// failed or read other names than the step leaves each read to be made in its turn, as in
// a run without it.
#ifndef FRAME_LISTING_AHEAD_H
#define FRAME_LISTING_AHEAD_H

#include "listing.h"

extern const ListingAhead entries_told_ahead;

#endif
