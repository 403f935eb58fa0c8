/*
 * Checks that POSIX TZ texts turn into the right offsets and that local times then convert to the
 * right UTC seconds. Each text goes through zone_of into a TimeZone, which is either compared
 * field by field or handed to zone_local_to_calendar along with a LocalTime. Most checks walk
 * tables of expected values. The last two tests cover dates outside the calendar and moments
 * beyond 32 bits.
 */
#include "timezone.h"

#include <gtest/gtest.h>

#include "files.h"

namespace {

// A text that does not parse marks the test as failed without stopping it, and the message names
// the text.
TimeZone zone_of(const char* text) {
  TimeZone zone;
  EXPECT_TRUE(parse_time_zone(text, &zone)) << text;
  return zone;
}

LocalTime local(int year, int month, int day, int hours = 0, int minutes = 0, int seconds = 0) {
  return clock_local_time(year, month, day, hours, minutes, seconds);
}

TEST(TimeZoneText, ReadsOffsetsWestOfUtc) {
  // Offsets count seconds west of UTC, so zones east of it are negative. A daylight name without
  // an offset of its own means one hour less west: XXX+12:00:30YYY gives 43200 + 30 = 43230 and
  // 43230 - 3600 = 39630.
  struct Case {
    const char* text;
    int32_t west_seconds;
    bool has_daylight;
    int32_t daylight_west_seconds;
  } cases[] = {
      {"UTC0", 0, false, 0},
      {"EST5", 18000, false, 0},
      {"EST5EDT", 18000, true, 14400},
      {"CET-1CEST,M3.5.0,M10.5.0/3", -3600, true, -7200},
      {"NST3:30NDT2:30", 12600, true, 9000},
      {"<+0545>-5:45", -20700, false, 0},
      {"IST-5:30", -19800, false, 0},
      {"XXX+12:00:30YYY", 43230, true, 39630},
  };
  for (const Case& c : cases) {
    const TimeZone zone = zone_of(c.text);
    EXPECT_EQ(zone.west_seconds, c.west_seconds) << c.text;
    EXPECT_EQ(zone.has_daylight, c.has_daylight) << c.text;
    // Without a daylight name the table's 0 only fills the column, so the field is not compared.
    if (c.has_daylight) {
      EXPECT_EQ(zone.daylight_west_seconds, c.daylight_west_seconds) << c.text;
    }
  }
}

TEST(TimeZoneText, RefusesWhatIsNotPosixForm) {
  // Among the reasons for refusal are a name under three letters, an hour past 24, a start rule
  // without an end rule, month 13, week 0, weekday 7, day J0, minute 60 and an unclosed angle
  // bracket.
  for (const char* text :
       {"", "EST", "E5", "5", "EST+25", "EST5EDT,M3.2.0", "EST5EDT,M13.1.0,M11.1.0",
        "EST5EDT,M3.0.0,M11.1.0", "EST5EDT,M3.2.7,M11.1.0", "EST5EDT,J0,J300",
        "EST5EDT,M3.2.0,M11.1.0x", "EST5EDT4:60", "EST5 EDT", "<+03-3"}) {
    TimeZone zone;
    EXPECT_FALSE(parse_time_zone(text, &zone)) << text;
  }
}

struct Conversion {
  const char* zone;
  LocalTime local;
  time_t utc_seconds;
};

// Wall-clock times against the instants they name, around each change of a year.
TEST(DosCalendar, ConvertsUnderTheZoneAndItsDaylightRules) {
  // A skipped time takes the standard offset, so UTC need not rise with the wall clock: on 31
  // March 2024 in CET, 2:30 gives 1:30 UTC but 3:00 gives 1:00.
  const Conversion cases[] = {
      {"UTC0", local(2024, 1, 15, 12), utc(2024, 1, 15, 12)},
      {"EST5", local(2024, 7, 1, 12), utc(2024, 7, 1, 17)},
      // A daylight name without rules: the US rules, 2024 from 10 March to 3 November.
      {"EST5EDT", local(2024, 1, 15, 12), utc(2024, 1, 15, 17)},
      {"EST5EDT", local(2024, 7, 1, 12), utc(2024, 7, 1, 16)},
      {"EST5EDT", local(2024, 3, 10, 1, 59, 58), utc(2024, 3, 10, 6, 59, 58)},
      {"EST5EDT", local(2024, 3, 10, 2, 30), utc(2024, 3, 10, 7, 30)},   // skipped: standard
      {"EST5EDT", local(2024, 3, 10, 3, 30), utc(2024, 3, 10, 7, 30)},   // the same instant
      {"EST5EDT", local(2024, 11, 3, 1, 30), utc(2024, 11, 3, 5, 30)},   // repeated: daylight
      {"EST5EDT", local(2024, 11, 3, 2, 0), utc(2024, 11, 3, 7, 0)},
      {"EST5EDT,M3.2.0,M11.1.0", local(2007, 3, 11, 3), utc(2007, 3, 11, 7)},
      // Week 5 is the last: 31 March and 27 October 2024.
      {"CET-1CEST,M3.5.0,M10.5.0/3", local(2024, 3, 31, 1, 59, 58), utc(2024, 3, 31, 0, 59, 58)},
      {"CET-1CEST,M3.5.0,M10.5.0/3", local(2024, 3, 31, 2, 30), utc(2024, 3, 31, 1, 30)},
      {"CET-1CEST,M3.5.0,M10.5.0/3", local(2024, 3, 31, 3, 0), utc(2024, 3, 31, 1, 0)},
      {"CET-1CEST,M3.5.0,M10.5.0/3", local(2024, 10, 27, 2, 30), utc(2024, 10, 27, 0, 30)},
      {"CET-1CEST,M3.5.0,M10.5.0/3", local(2024, 10, 27, 3, 0), utc(2024, 10, 27, 2, 0)},
      {"CET-1CEST,M3.5.0,M10.5.0/3", local(2023, 3, 26, 3, 0), utc(2023, 3, 26, 1, 0)},
      // Southern hemisphere: daylight saving over the turn of the year.
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", local(2024, 1, 15, 12), utc(2024, 1, 15, 1)},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", local(2024, 7, 1, 12), utc(2024, 7, 1, 2)},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", local(2024, 12, 25, 0), utc(2024, 12, 24, 13)},
      // Jn never counts 29 February, n does: J60 and 59 are 1 March and 29 February 2024.
      {"EST5EDT,J60,J300", local(2024, 3, 1, 1), utc(2024, 3, 1, 6)},
      {"EST5EDT,J60,J300", local(2024, 3, 1, 3), utc(2024, 3, 1, 7)},
      {"EST5EDT,59,299", local(2024, 2, 29, 3), utc(2024, 2, 29, 7)},
      {"EST5EDT,59/0,299", local(2023, 3, 1, 1), utc(2023, 3, 1, 5)},
      {"EST5EDT4:30,M3.2.0,M11.1.0", local(2024, 7, 1, 12), utc(2024, 7, 1, 16, 30)},
  };
  for (const Conversion& c : cases) {
    EXPECT_EQ(zone_local_to_calendar(c.local, zone_of(c.zone)), c.utc_seconds)
        << c.zone << " " << c.local.year << "-" << c.local.month << "-" << c.local.day << " "
        << c.local.hours << ":" << c.local.minutes;
  }
}

TEST(DosCalendar, MonthsAndDaysOutOfRangeRollOver) {
  const TimeZone zone = utc_zone;
  // The packed date 0: day 0 of month 0 of 1980 is 30 November 1979, and no -1.
  EXPECT_EQ(zone_local_to_calendar(local(1980, 0, 0), zone), utc(1979, 11, 30));
  // Ten years with two leap days are 3652 days, and 3652 * 86400 = 315532800.
  EXPECT_EQ(zone_local_to_calendar(local(1980, 1, 1), zone), 315532800);
  EXPECT_EQ(zone_local_to_calendar(local(2023, 13, 1), zone), utc(2024, 1, 1));
  EXPECT_EQ(zone_local_to_calendar(local(2023, 2, 29), zone), utc(2023, 3, 1));
}

TEST(DosCalendar, MomentsPast2037SaturateAtTheLargestValue) {
  const TimeZone zone = zone_of("EST5EDT");
  // January is standard time, five hours west, so 22:14:07 on the 18th is 03:14:07 UTC on the
  // 19th, exactly INT32_MAX. One second earlier must still convert exactly.
  EXPECT_EQ(zone_local_to_calendar(local(2038, 1, 18, 22, 14, 6), zone), INT32_MAX - 1);
  EXPECT_EQ(zone_local_to_calendar(local(2038, 1, 18, 22, 14, 7), zone), INT32_MAX);
  EXPECT_EQ(zone_local_to_calendar(local(2038, 1, 18, 22, 14, 8), zone), INT32_MAX);
  EXPECT_EQ(zone_local_to_calendar(local(2107, 12, 31, 23, 59, 58), zone), INT32_MAX);
}

}  // namespace
