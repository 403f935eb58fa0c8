// Local time and calendar seconds, both ways, under several TZ rule strings. For a random
// wall-clock time from 1980 to 2037 and for a random instant of those years, the
// conversion must give the instant that the zone's own offsets give (daylight time in the
// repeated hour, standard time in the skipped one), and the way back must give the same
// wall-clock time again, except inside a skipped hour, where it comes back one shift later.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "localtime.h"

namespace {

struct Zone {
  const char* tz;
  long standard_east;   // seconds east of UTC in standard time
  long daylight_east;   // and in daylight time (the same where the zone keeps none)
};

const Zone zones[] = {
    {"UTC0", 0, 0},
    {"EST5EDT,M3.2.0,M11.1.0", -18000, -14400},
    {"CET-1CEST,M3.5.0,M10.5.0/3", 3600, 7200},
    {"AEST-10AEDT,M10.1.0,M4.1.0/3", 36000, 39600},
    {"NZST-12NZDT,M9.5.0,M4.1.0/3", 43200, 46800},
    {"NST3:30NDT,M3.2.0/0:01,M11.1.0/0:01", -12600, -9000},
    {"LHST-10:30LHDT-11,M10.1.0,M4.1.0", 37800, 39600},
    {"<-03>3<-02>,M10.3.0/0,M2.3.0/0", -10800, -7200},
    {"<+00>0<+02>-2,M3.5.0/1,M10.5.0/3", 0, 7200},
    {"<+0545>-5:45", 20700, 20700},
};
constexpr size_t zone_count = sizeof zones / sizeof zones[0];

constexpr int64_t first_instant = 315532800 + 86400;    // 1980-01-02 00:00:00 UTC
constexpr int64_t last_instant = 2145916800 - 86400;    // 2037-12-31 00:00:00 UTC

[[noreturn]] void fail(const char* what, const Zone& zone, const LocalTime& local, int64_t a, int64_t b) {
  fprintf(stderr, "localtime fuzz: %s under %s at %04d-%02d-%02d %02d:%02d:%02d: %lld, %lld\n",
          what, zone.tz, local.year, local.month, local.day, local.hours, local.minutes,
          local.seconds, static_cast<long long>(a), static_cast<long long>(b));
  abort();
}

void use_zone(const Zone& zone) {
  static const Zone* in_use = nullptr;
  if (in_use == &zone) return;
  setenv("TZ", zone.tz, 1);
  tzset();
  in_use = &zone;
}

// The wall-clock time taken as if it were UTC, in seconds since 1970.
int64_t wall_seconds(const LocalTime& local) {
  tm broken{};
  broken.tm_year = local.year - 1900;
  broken.tm_mon = local.month - 1;
  broken.tm_mday = local.day;
  broken.tm_hour = local.hours;
  broken.tm_min = local.minutes;
  broken.tm_sec = local.seconds;
  return static_cast<int64_t>(timegm(&broken));
}

LocalTime wall_of(int64_t wall) {
  const time_t t = static_cast<time_t>(wall);
  tm broken{};
  gmtime_r(&t, &broken);
  return {broken.tm_year + 1900, broken.tm_mon + 1, broken.tm_mday,
          broken.tm_hour,        broken.tm_min,     broken.tm_sec,  broken.tm_wday};
}

// The zone's wall clock shows wall at instant wall - offset_east.
bool shown_with(int64_t wall, long offset_east) {
  const time_t t = static_cast<time_t>(wall - offset_east);
  tm broken{};
  localtime_r(&t, &broken);
  return static_cast<int64_t>(timegm(&broken)) == wall;
}

bool same_time(const LocalTime& a, const LocalTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hours == b.hours &&
         a.minutes == b.minutes && a.seconds == b.seconds;
}

void check_wall_clock(const Zone& zone, const LocalTime& local) {
  const int64_t wall = wall_seconds(local);
  const bool standard = shown_with(wall, zone.standard_east);
  const bool daylight = shown_with(wall, zone.daylight_east);
  const bool skipped = !standard && !daylight;
  const int64_t expected = daylight ? wall - zone.daylight_east : wall - zone.standard_east;

  const int32_t calendar = local_to_calendar(local);
  if (calendar != expected) fail("instant", zone, local, calendar, expected);
  LocalTime back{};
  if (!calendar_to_local(calendar, &back)) fail("no way back", zone, local, calendar, 0);
  const LocalTime shown =
      skipped ? wall_of(wall + zone.daylight_east - zone.standard_east) : wall_of(wall);
  if (!same_time(back, shown)) fail("round trip", zone, back, wall, calendar);
  if (back.weekday != shown.weekday) fail("weekday", zone, back, back.weekday, shown.weekday);
}

uint32_t take_u32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Checks once that the C library reads each rule string as its offsets say.
void check_zones_once() {
  static bool checked = false;
  if (checked) return;
  for (const Zone& zone : zones) {
    use_zone(zone);
    bool standard_seen = false, daylight_seen = false;
    for (time_t t = 1230768000; t < 1262304000; t += 86400) {   // the days of 2009
      tm broken{};
      localtime_r(&t, &broken);
      standard_seen |= broken.tm_gmtoff == zone.standard_east;
      daylight_seen |= broken.tm_gmtoff == zone.daylight_east;
      if (broken.tm_gmtoff != zone.standard_east && broken.tm_gmtoff != zone.daylight_east) {
        fprintf(stderr, "localtime fuzz: the C library reads %s otherwise\n", zone.tz);
        abort();
      }
    }
    if (!standard_seen || !daylight_seen) {
      fprintf(stderr, "localtime fuzz: %s misses an offset\n", zone.tz);
      abort();
    }
  }
  checked = true;
}

}  // namespace

// Input: a zone, an instant, then a wall-clock time (year, month, day, hours, minutes,
// seconds, one byte each, brought into range).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check_zones_once();
  if (size < 11) return 0;
  const Zone& zone = zones[data[0] % zone_count];
  use_zone(zone);

  const int64_t instant = first_instant + take_u32(data + 1) % (last_instant - first_instant + 1);
  LocalTime of_instant{};
  if (!calendar_to_local(static_cast<int32_t>(instant), &of_instant))
    fail("instant not shown", zone, of_instant, instant, 0);
  check_wall_clock(zone, of_instant);

  static const int month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  LocalTime local{};
  local.year = 1980 + data[5] % 58;
  local.month = 1 + data[6] % 12;
  const int days = month_days[local.month - 1] + (local.month == 2 && local.year % 4 == 0 ? 1 : 0);
  local.day = 1 + data[7] % days;
  local.hours = data[8] % 24;
  local.minutes = data[9] % 60;
  local.seconds = data[10] % 60;
  check_wall_clock(zone, local);
  return 0;
}
