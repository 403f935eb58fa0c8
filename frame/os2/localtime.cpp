// Local time and calendar seconds under the host's zone, through the C library's zone rules
// (TZ, else the system zone), with the tools' own limits on top. The zone is the C library's
// to take and keep: a program that changes TZ calls tzset, as for localtime_r itself.
#include <errno.h>
#include <time.h>

#include "failure.h"
#include "localtime.h"
#include "zone_memo.h"

namespace {

constexpr int first_year = 1970;
constexpr int last_year = 2037;
constexpr int64_t seconds_per_day = 86400;
constexpr int64_t probe_distance = seconds_per_day;  // beyond any offset change's reach
constexpr int recent_slots = 4;                      // conversions remembered, each way

bool conversion_failed = false;   // since local_conversion_failed was last asked
int conversion_error_number = 0;  // errno of the last localtime_r that failed; 0 for none

// localtime_r, with the errno of a failure kept (0 when it set none).
bool convert_to_local(time_t instant, tm* local) {
  errno = 0;
  if (localtime_r(&instant, local) != nullptr) return true;
  conversion_error_number = errno;
  return false;
}

// Wall seconds: a wall-clock time read as if it were UTC, in seconds since 1970.
int64_t wall_seconds_of(int year, int month, int day, int hours, int minutes, int seconds) {
  return static_cast<int64_t>(days_since_1970(year, month, day)) * seconds_per_day +
         hours * 3600 + minutes * 60 + seconds;
}

struct ZoneAt {
  int64_t offset_east;   // seconds east of UTC in force at the instant
  bool daylight;
  bool known;            // the C library could tell
};

ZoneAt zone_at(int64_t instant) {
  tm local{};
  if (!convert_to_local(static_cast<time_t>(instant), &local)) return {0, false, false};
  const int64_t wall = wall_seconds_of(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                       local.tm_hour, local.tm_min, local.tm_sec);
  return {wall - instant, local.tm_isdst > 0, true};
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

// The instant at which the wall clock of the zone shows wall_seconds. Of the offsets in
// force a day before and a day after, the one that maps back to itself wins; in the
// repeated hour both do and daylight time wins; in the skipped hour neither does and
// standard time wins, the same instant as an hour later. False when the C library could not
// tell an offset.
bool instant_of_wall_clock(int64_t wall_seconds, int64_t* instant_found) {
  const ZoneAt candidates[2] = {zone_at(wall_seconds - probe_distance),
                                zone_at(wall_seconds + probe_distance)};
  if (!candidates[0].known || !candidates[1].known) return false;
  // One offset on both sides is one candidate, tried once.
  const bool one_candidate = candidates[0].offset_east == candidates[1].offset_east &&
                             candidates[0].daylight == candidates[1].daylight;
  bool found = false;
  int64_t chosen = 0;
  bool chosen_daylight = false;
  for (int i = 0; i < (one_candidate ? 1 : 2); ++i) {
    const int64_t instant = wall_seconds - candidates[i].offset_east;
    const ZoneAt actual = zone_at(instant);
    if (!actual.known) return false;
    if (actual.offset_east != candidates[i].offset_east) continue;
    if (!found || (actual.daylight && !chosen_daylight)) {
      chosen = instant;
      chosen_daylight = actual.daylight;
      found = true;
    }
  }
  if (!found) {
    const ZoneAt& standard = candidates[0].daylight ? candidates[1] : candidates[0];
    chosen = wall_seconds - standard.offset_east;
  }
  *instant_found = chosen;
  return true;
}

// The last few wall-clock times converted, and the last few instants shown as local time.
// Stamps repeat: an untouched file's three are one moment, and the files of one copy or one
// unpacking share theirs. A conversion costs three or four zone look-ups one way and one the
// other, a remembered one none. A conversion that failed is not remembered: it stands for
// that stamp alone.
ZoneMemo<int64_t, recent_slots> recent_instants;
ZoneMemo<LocalTime, recent_slots> recent_local_times;

bool remembered_instant_of_wall_clock(int64_t wall_seconds, int64_t* instant) {
  if (zone_memo_recall(&recent_instants, wall_seconds, instant)) return true;
  if (!instant_of_wall_clock(wall_seconds, instant)) return false;
  zone_memo_keep(&recent_instants, wall_seconds, *instant);
  return true;
}

// The instant as the zone's wall clock, weekday included; false when the C library could
// not tell it.
bool local_time_of_instant(int64_t instant, LocalTime* local) {
  tm broken{};
  if (!convert_to_local(static_cast<time_t>(instant), &broken)) return false;
  local->year = broken.tm_year + 1900;
  local->month = broken.tm_mon + 1;
  local->day = broken.tm_mday;
  local->hours = broken.tm_hour;
  local->minutes = broken.tm_min;
  local->seconds = broken.tm_sec;
  local->weekday = broken.tm_wday;
  return true;
}

bool remembered_local_time_of_instant(int64_t instant, LocalTime* local) {
  if (zone_memo_recall(&recent_local_times, instant, local)) return true;
  if (!local_time_of_instant(instant, local)) return false;
  zone_memo_keep(&recent_local_times, instant, *local);
  return true;
}

}  // namespace

int32_t local_to_calendar(const LocalTime& local) {
  const int year = normalised_year(local);
  if (year < first_year || year > last_year) return no_calendar_seconds;
  int64_t instant;
  if (!remembered_instant_of_wall_clock(wall_seconds_of(local.year, local.month, local.day,
                                                        local.hours, local.minutes, local.seconds),
                                        &instant)) {
    conversion_failed = true;
    return no_calendar_seconds;
  }
  if (instant < 0 || instant > INT32_MAX) return no_calendar_seconds;
  return static_cast<int32_t>(instant);
}

bool calendar_to_local(int32_t calendar_seconds, LocalTime* local) {
  if (calendar_seconds == no_calendar_seconds) return false;
  LocalTime converted;
  if (!remembered_local_time_of_instant(calendar_seconds, &converted)) {
    conversion_failed = true;
    return false;
  }
  if (converted.year < first_year) return false;
  *local = converted;
  return true;
}

bool local_conversion_failed() {
  const bool failed = conversion_failed;
  conversion_failed = false;
  return failed;
}

int local_conversion_error_number() {
  return conversion_error_number;
}
