// Local time and calendar seconds under the host's zone, through the C runtime's
// zone rules (TZ, else the system zone), with the tools' own limits on top.
#include <time.h>

#include "stamps.h"

namespace {

constexpr int first_year = 1970;
constexpr int last_year = 2037;
constexpr int64_t seconds_per_day = 86400;
constexpr int64_t probe_distance = seconds_per_day;  // beyond any offset change's reach

struct ZoneAt {
  long offset_east;   // seconds east of UTC in force at the instant
  bool daylight;
};

ZoneAt zone_at(int64_t instant) {
  const time_t t = static_cast<time_t>(instant);
  tm local{};
  localtime_r(&t, &local);
  return {local.tm_gmtoff, local.tm_isdst > 0};
}

// The year of the date after the month is brought into range by whole years and day 0
// is taken as the last day of the month before.
int normalised_year(const LocalTime& local) {
  int year = local.year;
  int month = local.month;
  while (month < 1) { month += 12; --year; }
  while (month > 12) { month -= 12; ++year; }
  if (local.day < 1 && month == 1) --year;
  return year;
}

// The instant at which the wall clock of the zone shows wall_seconds (the wall time read
// as if it were UTC). Of the offsets in force a day before and a day after, the one that
// maps back to itself wins; in the repeated hour both do and daylight time wins; in the
// skipped hour neither does and standard time wins, the same instant as an hour later.
int64_t instant_of_wall_clock(int64_t wall_seconds) {
  const ZoneAt candidates[2] = {zone_at(wall_seconds - probe_distance),
                                zone_at(wall_seconds + probe_distance)};
  bool found = false;
  int64_t chosen = 0;
  bool chosen_daylight = false;
  for (const ZoneAt& candidate : candidates) {
    const int64_t instant = wall_seconds - candidate.offset_east;
    const ZoneAt actual = zone_at(instant);
    if (actual.offset_east != candidate.offset_east) continue;
    if (!found || (actual.daylight && !chosen_daylight)) {
      chosen = instant;
      chosen_daylight = actual.daylight;
      found = true;
    }
  }
  if (found) return chosen;
  const ZoneAt& standard = candidates[0].daylight ? candidates[1] : candidates[0];
  return wall_seconds - standard.offset_east;
}

}  // namespace

int32_t local_to_calendar(const LocalTime& local) {
  const int year = normalised_year(local);
  if (year < first_year || year > last_year) return no_calendar_seconds;
  const int64_t wall_seconds =
      static_cast<int64_t>(days_since_1970(local.year, local.month, local.day)) * seconds_per_day +
      local.hours * 3600 + local.minutes * 60 + local.seconds;
  const int64_t instant = instant_of_wall_clock(wall_seconds);
  if (instant < 0 || instant > INT32_MAX) return no_calendar_seconds;
  return static_cast<int32_t>(instant);
}

bool calendar_to_local(int32_t calendar_seconds, LocalTime* local) {
  if (calendar_seconds == no_calendar_seconds) return false;
  const time_t t = calendar_seconds;
  tm broken{};
  if (localtime_r(&t, &broken) == nullptr) return false;
  if (broken.tm_year + 1900 < first_year) return false;
  local->year = broken.tm_year + 1900;
  local->month = broken.tm_mon + 1;
  local->day = broken.tm_mday;
  local->hours = broken.tm_hour;
  local->minutes = broken.tm_min;
  local->seconds = broken.tm_sec;
  local->weekday = broken.tm_wday;
  return true;
}
