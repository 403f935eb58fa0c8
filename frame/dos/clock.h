// The DOS clock: the date, the time, the date again.
#ifndef FRAME_DOS_CLOCK_H
#define FRAME_DOS_CLOCK_H

#include "int21.h"
#include "stamps.h"

// Combines a date read before the time and one read after it into one consistent local date
// and time, and returns it. When midnight passed between the two dates, an hour of 23
// belongs to the first date and any other hour to the second.
LocalTime combine_clock_reading(const DosDate& before, const DosTime& time,
                                const DosDate& after);

#endif
