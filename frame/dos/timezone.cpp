#include "timezone.h"

namespace {

constexpr int32_t seconds_per_hour = 3600;
constexpr int32_t seconds_per_day = 86400;
constexpr int32_t default_change_seconds = 2 * seconds_per_hour;
constexpr int offset_hours_max = 24;
constexpr int change_hours_max = 167;   // a change time may reach into the next week

// Where daylight saving starts and ends when TZ names a daylight zone but no rules.
constexpr DaylightRule us_start = {DaylightRule::Form::month_week_day, 3, 2, 0, 0,
                                   default_change_seconds};
constexpr DaylightRule us_end = {DaylightRule::Form::month_week_day, 11, 1, 0, 0,
                                 default_change_seconds};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// C++'s % keeps the sign of a negative value, as for days before 1970: -1 % 7 is -1, and this
// gives 6.
int floor_mod(int32_t value, int divisor) {
  const int32_t rest = value % divisor;
  return static_cast<int>(rest < 0 ? rest + divisor : rest);
}

// A zone name: three or more letters, or any text in angle brackets ("<+03>").
bool skip_name(const char** text) {
  const char* p = *text;
  if (*p == '<') {
    ++p;
    while (*p != '\0' && *p != '>') ++p;
    // At the '>' the distance counts the '<' too: "<>" gives 1 and is refused, "<A>" gives 2.
    if (*p != '>' || p - *text < 2) return false;
    *text = p + 1;
    return true;
  }
  while (is_letter(*p)) ++p;
  if (p - *text < 3) return false;
  *text = p;
  return true;
}

// Parses up to max_digits decimal digits, at least one, into *value and steps *text past
// them; false for no digit, a further digit or a number above max.
bool parse_number(const char** text, int max_digits, int max, int* value) {
  const char* p = *text;
  int number = 0;
  while (is_digit(*p) && p - *text < max_digits) number = number * 10 + (*p++ - '0');
  if (p == *text || is_digit(*p) || number > max) return false;
  *text = p;
  *value = number;
  return true;
}

// Parses [+|-]hh[:mm[:ss]] into *seconds and steps *text past it; false when it is not of
// that form or the hours exceed hours_max.
bool parse_clock(const char** text, int hours_max, int32_t* seconds) {
  bool negative = false;
  if (**text == '+' || **text == '-') negative = *(*text)++ == '-';
  int hours, minutes = 0, secs = 0;
  if (!parse_number(text, 3, hours_max, &hours)) return false;
  if (**text == ':') {
    ++*text;
    if (!parse_number(text, 2, 59, &minutes)) return false;
    if (**text == ':') {
      ++*text;
      if (!parse_number(text, 2, 59, &secs)) return false;
    }
  }
  const int32_t value = hours * seconds_per_hour + minutes * 60 + secs;
  *seconds = negative ? -value : value;
  return true;
}

// Parses a daylight rule, Mm.w.d, Jn or n, then an optional "/time", into *rule and steps
// *text past it; false when it is not of that form.
bool parse_rule(const char** text, DaylightRule* rule) {
  *rule = DaylightRule{};
  if (**text == 'M') {
    ++*text;
    rule->form = DaylightRule::Form::month_week_day;
    if (!parse_number(text, 2, 12, &rule->month) || rule->month < 1 || *(*text)++ != '.' ||
        !parse_number(text, 1, 5, &rule->week) || rule->week < 1 || *(*text)++ != '.' ||
        !parse_number(text, 1, 6, &rule->weekday))
      return false;
  } else if (**text == 'J') {
    ++*text;
    rule->form = DaylightRule::Form::julian;
    if (!parse_number(text, 3, 365, &rule->day) || rule->day < 1) return false;
  } else {
    rule->form = DaylightRule::Form::day_of_year;
    if (!parse_number(text, 3, 365, &rule->day)) return false;
  }
  rule->time_seconds = default_change_seconds;
  if (**text == '/') {
    ++*text;
    return parse_clock(text, change_hours_max, &rule->time_seconds);
  }
  return true;
}

bool leap_year(int year) { return year % 4 == 0; }

// The day of the rule in the year, counted from 0 for 1 January.
int32_t rule_day_of_year(const DaylightRule& rule, int year) {
  switch (rule.form) {
    case DaylightRule::Form::julian:
      // Jn skips 29 February: J60 is 1 March, index 59 in a common year and 60 in a leap year.
      return rule.day - 1 + (leap_year(year) && rule.day >= 60 ? 1 : 0);
    case DaylightRule::Form::day_of_year:
      return rule.day;
    case DaylightRule::Form::month_week_day:
      break;
  }
  const int32_t first_of_month = days_since_1970(year, rule.month, 1);
  // December asks for month 13, which days_since_1970 brings into range as the next January.
  const int32_t month_length = days_since_1970(year, rule.month + 1, 1) - first_of_month;
  const int first_weekday = floor_mod(first_of_month + 4, 7);   // 1970-01-01 was a Thursday
  // M3.2.0 in 2024: 1 March is a Friday (5), so the first Sunday is 2 days on and the second 9, 10
  // March.
  int32_t day = floor_mod(rule.weekday - first_weekday, 7) + 7 * (rule.week - 1);
  while (day >= month_length) day -= 7;   // week 5: the last such day of the month
  return first_of_month - days_since_1970(year, 1, 1) + day;
}

}  // namespace

bool parse_time_zone(const char* text, TimeZone* zone) {
  TimeZone parsed = utc_zone;
  if (!skip_name(&text) || !parse_clock(&text, offset_hours_max, &parsed.west_seconds))
    return false;
  if (*text != '\0') {
    if (!skip_name(&text)) return false;
    parsed.has_daylight = true;
    parsed.daylight_west_seconds = parsed.west_seconds - seconds_per_hour;
    if (*text != '\0' && *text != ',' &&
        !parse_clock(&text, offset_hours_max, &parsed.daylight_west_seconds))
      return false;
    parsed.start = us_start;
    parsed.end = us_end;
    if (*text == ',') {
      ++text;
      if (!parse_rule(&text, &parsed.start) || *text++ != ',' || !parse_rule(&text, &parsed.end))
        return false;
    }
    if (*text != '\0') return false;
  }
  *zone = parsed;
  return true;
}

bool daylight_in_force(const TimeZone& zone, const LocalTime& local) {
  if (!zone.has_daylight) return false;
  // The year after the month has been brought into range, as days_since_1970 does it.
  const int32_t month_index = local.month - 1;
  // Month 13 gives index 12 and the next year; month 0 gives index -1, floor_mod 11, and -12 / 12
  // is the year before.
  const int year = local.year + (month_index - floor_mod(month_index, 12)) / 12;
  const int32_t day_of_year =
      days_since_1970(local.year, local.month, local.day) - days_since_1970(year, 1, 1);
  const int32_t wall = day_of_year * seconds_per_day + local.hours * seconds_per_hour +
                       local.minutes * 60 + local.seconds;
  // For EST5EDT this is 18000 - 14400 = 3600: daylight starts at wall time 3:00, so a skipped 2:30
  // still counts as standard.
  const int32_t shift = zone.west_seconds - zone.daylight_west_seconds;
  const int32_t starts = rule_day_of_year(zone.start, year) * seconds_per_day +
                         zone.start.time_seconds + shift;   // first wall time that exists
  // No shift here, because the end is already given in daylight time: with an end at 2:00, 1:30
  // that day counts as daylight.
  const int32_t ends = rule_day_of_year(zone.end, year) * seconds_per_day +
                       zone.end.time_seconds;
  if (starts < ends) return wall >= starts && wall < ends;
  return wall >= starts || wall < ends;   // southern hemisphere: daylight over New Year
}

int32_t zone_local_to_calendar(const LocalTime& local, const TimeZone& zone) {
  // Widened before the multiplication, since days times 86400 outgrows 32 bits in 2038 and the cut
  // to INT32_MAX needs the true sum.
  int64_t seconds = static_cast<int64_t>(days_since_1970(local.year, local.month, local.day)) *
                        seconds_per_day +
                    local.hours * seconds_per_hour + local.minutes * 60 + local.seconds +
                    zone.west_seconds;
  // Noon in July under EST5EDT: five hours west make it 17:00 UTC, and the daylight hour taken off
  // gives 16:00.
  if (daylight_in_force(zone, local)) seconds -= zone.west_seconds - zone.daylight_west_seconds;
  return seconds > INT32_MAX ? INT32_MAX : static_cast<int32_t>(seconds);
}
