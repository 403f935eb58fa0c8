/*
 * Unpacks 16-bit date and time words into local fields and counts days from 1970, in integer
 * arithmetic.
 */
#include "localtime.h"
#include "stamps.h"

namespace {

// Days before the first of each month in a common year.
constexpr int days_before_month[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Rounds down where C++ division rounds toward zero: -1 by 12 gives -1, not 0. The divisor must be
// positive.
int32_t floor_div(int32_t value, int32_t divisor) {
  const int32_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

LocalTime unpack_stamp(uint16_t packed_date, uint16_t packed_time) {
  LocalTime local{};
  local.year = packed_year(packed_date);
  local.month = packed_month(packed_date);
  local.day = packed_day(packed_date);
  local.hours = packed_hours(packed_time);
  local.minutes = packed_minutes(packed_time);
  local.seconds = packed_seconds(packed_time);
  return local;
}

// Months outside 1 to 12 carry into the year: month 0 is the December before. For 1 March 1980 the
// sum is 3650 + 2 + 59 + 1 + 0 = 3712.
int32_t days_since_1970(int year, int month, int day) {
  const int32_t month_index = month - 1;
  const int32_t y = year + floor_div(month_index, 12);
  const int32_t m = month_index - 12 * floor_div(month_index, 12);
  const bool leap_year = y % 4 == 0;
  return 365 * (y - 1970) + floor_div(y - 1969, 4) + days_before_month[m] +
         (leap_year && m >= 2 ? 1 : 0) + (day - 1);
}

// A stamp with both words zero yields the fallback, unless that is 0 as well.
int32_t convert_stamp(uint16_t packed_date, uint16_t packed_time, int32_t fallback) {
  if (packed_date == 0 && packed_time == 0 && fallback != 0) return fallback;
  return local_to_calendar(unpack_stamp(packed_date, packed_time));
}
