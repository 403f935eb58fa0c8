// The DOS clock: the date, the time, the date again.
#ifndef FRAME_DOS_CLOCK_H
#define FRAME_DOS_CLOCK_H

#include "int21.h"
#include "stamps.h"

// One consistent local date and time from a date read before the time and one after.
// When midnight passed between the two dates, an hour of 23 belongs to the first date
// and any other hour to the second.
LocalTime combine_clock_reading(const DosDate& before, const DosTime& time,
                                const DosDate& after);

#endif
