// Local time to calendar seconds under the build's time-zone rules: frame/os2/localtime.cpp
// (the C library's zone), frame/dos/localtime.cpp (TZ in POSIX form). The stamps and the
// clock are put on one scale by it.
#ifndef FRAME_LOCALTIME_H
#define FRAME_LOCALTIME_H

#include <stdint.h>

#include "stamps.h"

// Calendar seconds of the wall-clock time, or no_calendar_seconds where the build's rules
// cannot express it.
int32_t local_to_calendar(const LocalTime& local);

#endif
