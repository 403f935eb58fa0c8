// The DOS build's time zone: the TZ variable in POSIX form, such as "EST5EDT" or
// "CET-1CEST,M3.5.0,M10.5.0/3". Pure functions, so that the host tests run them as well.
#ifndef FRAME_DOS_TIMEZONE_H
#define FRAME_DOS_TIMEZONE_H

#include <stdint.h>

#include "stamps.h"

// One end of daylight saving: a day of the year and the local time of day of the change.
struct DaylightRule {
  enum class Form : uint8_t {
    month_week_day,   // Mm.w.d: day d (0 Sunday) of week w (5 the last) of month m
    julian,           // Jn: day n from 1 to 365, 29 February never counted
    day_of_year       // n: day n from 0 to 365, 29 February counted in leap years
  };
  Form form;
  int month, week, weekday;   // month_week_day
  int day;                     // julian, day_of_year
  int32_t time_seconds;        // the wall-clock time of the change, 2:00:00 unless given
};

struct TimeZone {
  int32_t west_seconds;          // standard time's offset west of UTC: 18000 for "EST5"
  bool has_daylight;
  int32_t daylight_west_seconds; // one hour less than west_seconds unless given
  DaylightRule start, end;       // start in standard time, end in daylight time
};

constexpr TimeZone utc_zone = {0, false, 0, {}, {}};

// Reads a POSIX TZ text. A daylight name without rules takes the US rules M3.2.0,M11.1.0.
// False for a text that is not of that form (the caller then keeps UTC).
bool parse_time_zone(const char* text, TimeZone* zone);

// Tells whether daylight saving is in force at a local date and time under the zone's
// rules. A wall-clock time in the hour skipped when daylight saving starts counts as
// standard time, one in the hour repeated when it ends as daylight time.
bool daylight_in_force(const TimeZone& zone, const LocalTime& local);

// Converts local time to calendar seconds in the DOS build: days since 1970 (every fourth
// year a leap year, months brought into range), the zone's offset west of UTC, daylight
// saving taken off where in force. No year range test and no -1: a moment past 2037
// saturates at INT32_MAX, so that such a stamp is never older than any cut-off.
int32_t zone_local_to_calendar(const LocalTime& local, const TimeZone& zone);

#endif
