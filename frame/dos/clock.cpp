#include "clock.h"

#include "platform.h"

namespace {

bool same_date(const DosDate& a, const DosDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

}  // namespace

LocalTime combine_clock_reading(const DosDate& before, const DosTime& time,
                                const DosDate& after) {
  const DosDate& date = same_date(before, after) || time.hours == 23 ? before : after;
  LocalTime local{};
  local.year = date.year;
  local.month = date.month;
  local.day = date.day;
  local.hours = time.hours;
  local.minutes = time.minutes;
  local.seconds = time.seconds;
  return local;
}

int32_t platform_current_calendar_seconds() {
  DosDate before, after;
  DosTime time;
  dos_get_date(&before);
  dos_get_time(&time);
  dos_get_date(&after);
  return local_to_calendar(combine_clock_reading(before, time, after));
}
