// Local time and calendar seconds under the build's time-zone rules: frame/os2/localtime.cpp
// (the C library's zone), frame/dos/localtime.cpp (TZ in POSIX form). The stamps and the
// clock are put on one scale by local_to_calendar, and a report prints stamps back through
// calendar_to_local under the same zone.
#ifndef FRAME_LOCALTIME_H
#define FRAME_LOCALTIME_H

#include <stdint.h>

#include "stamps.h"

// Converts a wall-clock time to calendar seconds; returns no_calendar_seconds where the
// build's rules cannot express it.
int32_t local_to_calendar(const LocalTime& local);

// Converts calendar seconds back to local time, with the weekday; false for
// no_calendar_seconds and for a moment before 1970 there. Only the OS/2 variant has it.
bool calendar_to_local(int32_t calendar_seconds, LocalTime* local);

// Tells whether a conversion failed since the last asking because the zone library could
// not make it (not for want of range): the value it gave stands for nothing. Asking clears
// it.
bool local_conversion_failed();

#endif
