/*
 * Reads the DOS date on both sides of the time, so that midnight passing between the calls cannot
 * pair the time with the wrong day.
 */
#include "clock.h"

#include "localtime.h"
#include "platform.h"

namespace {

bool same_date(const DosDate& a, const DosDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

}  // namespace

LocalTime combine_clock_reading(const DosDate& before, const DosTime& time,
                                const DosDate& after) {
  // With dates of the 4th and the 5th, 23:59:59 keeps the 4th and 00:00:00 takes the 5th.
  const DosDate& date = same_date(before, after) || time.hours == 23 ? before : after;
  return clock_local_time(date.year, date.month, date.day, time.hours, time.minutes, time.seconds);
}

int32_t platform_current_calendar_seconds() {
  DosDate before, after;
  DosTime time;
  dos_get_date(&before);
  dos_get_time(&time);
  dos_get_date(&after);
  return local_to_calendar(combine_clock_reading(before, time, after));
}
