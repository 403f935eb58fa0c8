// Local time and calendar seconds under the host's zone, through the C runtime's
// zone rules (TZ, else the system zone), with the tools' own limits on top.
#include "steady_zone.h"

#include <stdlib.h>
#include <time.h>

#include "stamps.h"

namespace {

constexpr int first_year = 1970;
constexpr int last_year = 2037;
constexpr int64_t seconds_per_day = 86400;
constexpr int64_t probe_distance = seconds_per_day;  // beyond any offset change's reach
constexpr int recent_slots = 4;                      // wall-clock times remembered
constexpr int zone_text_max = 128;                   // longer TZ texts are not remembered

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
  // One offset on both sides is one candidate, tried once.
  const bool one_candidate = candidates[0].offset_east == candidates[1].offset_east &&
                             candidates[0].daylight == candidates[1].daylight;
  bool found = false;
  int64_t chosen = 0;
  bool chosen_daylight = false;
  for (int i = 0; i < (one_candidate ? 1 : 2); ++i) {
    const ZoneAt& candidate = candidates[i];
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

// The last few wall-clock times converted and their instants. Stamps repeat: an untouched
// file's three are one moment, and the files of one copy or one unpacking share theirs.
// A conversion costs three or four localtime_r calls, a remembered one none.
struct RecentInstants {
  int64_t wall_seconds[recent_slots];
  int64_t instants[recent_slots];
  int used;
  int next;   // the slot to take next: the oldest once all are used
};

RecentInstants recent;

// What the zone in force depends on: the TZ text, and, for the system zone (TZ unset, or
// naming a zone file), what the C library made of it. The remembered instants stand only
// while all of it is as it was when they were converted.
struct ZoneIdentity {
  bool tz_set;
  char tz_text[zone_text_max];
  const char* names[2];
  long seconds_west;
  int daylight_rules;
};

ZoneIdentity zone_of_recent;
int steady_scopes = 0;           // SteadyZone objects alive
bool recent_usable_in_scope = false;

bool same_text(const char* kept, const char* text) {
  for (int i = 0; i < zone_text_max && kept[i] == text[i]; ++i)
    if (text[i] == '\0') return true;
  return false;
}

// False for a TZ text too long to keep: nothing is remembered under it.
bool take_zone_identity(ZoneIdentity* zone) {
  const char* tz = getenv("TZ");
  zone->tz_set = tz != nullptr;
  zone->tz_text[0] = '\0';
  if (tz != nullptr) {
    int length = 0;
    while (length < zone_text_max && tz[length] != '\0') ++length;
    if (length == zone_text_max) return false;
    for (int i = 0; i <= length; ++i) zone->tz_text[i] = tz[i];
  }
  zone->names[0] = tzname[0];
  zone->names[1] = tzname[1];
  zone->seconds_west = timezone;
  zone->daylight_rules = daylight;
  return true;
}

bool same_zone(const ZoneIdentity& a, const ZoneIdentity& b) {
  return a.tz_set == b.tz_set && same_text(a.tz_text, b.tz_text) && a.names[0] == b.names[0] &&
         a.names[1] == b.names[1] && a.seconds_west == b.seconds_west &&
         a.daylight_rules == b.daylight_rules;
}

// Forgets the remembered instants unless the zone is the one they were converted under.
// False when nothing may be remembered now.
bool check_zone_of_recent() {
  ZoneIdentity now;
  const bool keepable = take_zone_identity(&now);
  if (keepable && recent.used > 0 && same_zone(now, zone_of_recent)) return true;
  recent.used = 0;
  recent.next = 0;
  if (keepable) zone_of_recent = now;
  return keepable;
}

bool recent_usable() {
  return steady_scopes > 0 ? recent_usable_in_scope : check_zone_of_recent();
}

const int64_t* recall_instant(int64_t wall_seconds) {
  for (int i = 0; i < recent.used; ++i)
    if (recent.wall_seconds[i] == wall_seconds) return &recent.instants[i];
  return nullptr;
}

void remember_instant(int64_t wall_seconds, int64_t instant) {
  recent.wall_seconds[recent.next] = wall_seconds;
  recent.instants[recent.next] = instant;
  recent.next = (recent.next + 1) % recent_slots;
  if (recent.used < recent_slots) ++recent.used;
}

int64_t remembered_instant_of_wall_clock(int64_t wall_seconds) {
  const bool usable = recent_usable();
  if (usable) {
    if (const int64_t* known = recall_instant(wall_seconds)) return *known;
  }
  const int64_t instant = instant_of_wall_clock(wall_seconds);
  if (usable) remember_instant(wall_seconds, instant);
  return instant;
}

}  // namespace

SteadyZone::SteadyZone() {
  if (steady_scopes++ == 0) recent_usable_in_scope = check_zone_of_recent();
}

SteadyZone::~SteadyZone() {
  --steady_scopes;
}

int32_t local_to_calendar(const LocalTime& local) {
  const int year = normalised_year(local);
  if (year < first_year || year > last_year) return no_calendar_seconds;
  const int64_t wall_seconds =
      static_cast<int64_t>(days_since_1970(local.year, local.month, local.day)) * seconds_per_day +
      local.hours * 3600 + local.minutes * 60 + local.seconds;
  const int64_t instant = remembered_instant_of_wall_clock(wall_seconds);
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
