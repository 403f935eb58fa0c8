// Stamp triples and the local-time conversion of the OS/2 builds, through a fake
// FIL_STANDARD record and the host's own zone rules under chosen TZ settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "fake_os2.h"
#include "files.h"
#include "localtime.h"
#include "platform.h"

namespace {

void use_zone(const char* tz) {
  setenv("TZ", tz, 1);
  tzset();
}

uint16_t date(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
uint16_t time_of(int hours, int minutes, int seconds) {
  return static_cast<uint16_t>((hours << 11) | (minutes << 5) | (seconds / 2));
}

// Seconds since 1970 of a UTC date and time, as the 32-bit stamps hold them.
int32_t utc_seconds(int year, int month, int day, int hours = 0, int minutes = 0, int seconds = 0) {
  return static_cast<int32_t>(utc(year, month, day, hours, minutes, seconds));
}

// The entry X of a held directory.
int read_entry(StampTriple* stamps) {
  platform_hold_directory("C:\\");
  bool deletable;
  return platform_read_stamps("C:\\", "X", stamps, &deletable);
}

StampTriple read_record(uint16_t cd, uint16_t ct, uint16_t ad, uint16_t at, uint16_t wd, uint16_t wt) {
  fake_os2.query_result = NO_ERROR;
  fake_os2.record = {};
  fake_os2.record.fdateCreation = cd;
  fake_os2.record.ftimeCreation = ct;
  fake_os2.record.fdateLastAccess = ad;
  fake_os2.record.ftimeLastAccess = at;
  fake_os2.record.fdateLastWrite = wd;
  fake_os2.record.ftimeLastWrite = wt;
  StampTriple stamps{};
  EXPECT_EQ(read_entry(&stamps), 0);
  return stamps;
}

TEST(StampTriple, FallbacksAndLimits) {
  use_zone("UTC0");
  const uint16_t d2001 = date(2001, 2, 3), t2001 = time_of(4, 5, 6);
  const int32_t w2001 = utc_seconds(2001, 2, 3, 4, 5, 6);

  // FAT: neither creation nor last access kept, both take the last write.
  StampTriple fat = read_record(0, 0, 0, 0, d2001, t2001);
  EXPECT_EQ(fat.last_write, w2001);
  EXPECT_EQ(fat.last_access, w2001);
  EXPECT_EQ(fat.creation, w2001);

  // HPFS: three stamps of their own; a zero date with a nonzero time is 30 November 1979.
  StampTriple hpfs = read_record(date(1999, 12, 31), time_of(23, 59, 58), 0, time_of(10, 0, 0), d2001, t2001);
  EXPECT_EQ(hpfs.creation, utc_seconds(1999, 12, 31, 23, 59, 58));
  EXPECT_EQ(hpfs.last_access, utc_seconds(1979, 11, 30, 10, 0, 0));
  EXPECT_EQ(hpfs.last_write, w2001);

  // All-zero last write: no fallback for it, and the others take its value.
  StampTriple zero = read_record(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(zero.last_write, utc_seconds(1979, 11, 30));
  EXPECT_EQ(zero.last_access, zero.last_write);
  EXPECT_EQ(zero.creation, zero.last_write);

  // 2038 and later cannot be expressed; the fallback carries -1 on.
  StampTriple late = read_record(0, 0, date(2038, 1, 1), 0, date(2040, 6, 1), 0);
  EXPECT_EQ(late.last_write, -1);
  EXPECT_EQ(late.creation, -1);
  EXPECT_EQ(late.last_access, -1);
  EXPECT_EQ(read_record(0, 0, 0, 0, date(2107, 12, 31), time_of(23, 59, 58)).last_write, -1);
  EXPECT_EQ(read_record(0, 0, 0, 0, date(2037, 12, 31), time_of(23, 59, 58)).last_write,
            utc_seconds(2037, 12, 31, 23, 59, 58));

  // The seconds field counts in twos.
  EXPECT_EQ(read_record(0, 0, 0, 0, d2001, 0x1F).last_write, utc_seconds(2001, 2, 3, 0, 1, 2));

  fake_os2.query_result = ERROR_FILE_NOT_FOUND;
  StampTriple untouched{1, 2, 3};
  EXPECT_NE(read_entry(&untouched), 0);
  EXPECT_EQ(untouched.last_access, 1);
}

TEST(LocalTime, NormalisesMonthAndDayAndKeepsTheYearRange) {
  use_zone("UTC0");
  struct Case { LocalTime local; int32_t expected; } cases[] = {
      {{1980, 0, 0, 0, 0, 0, 0}, utc_seconds(1979, 11, 30)},
      {{1980, 13, 1, 0, 0, 0, 0}, utc_seconds(1981, 1, 1)},
      {{1980, 2, 30, 0, 0, 0, 0}, utc_seconds(1980, 3, 1)},
      {{2000, 2, 29, 12, 0, 0, 0}, utc_seconds(2000, 2, 29, 12)},
      {{1970, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 0, 0, 0, 0, 0}, -1},
      {{1969, 12, 31, 23, 59, 59, 0}, -1},
      {{2038, 1, 1, 0, 0, 0, 0}, -1},
      {{2037, 12, 31, 23, 59, 59, 0}, utc_seconds(2037, 12, 31, 23, 59, 59)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(local_to_calendar(c.local), c.expected) << c.local.year << "-" << c.local.month << "-" << c.local.day;

  use_zone("CET-1");  // east of UTC: the first local hour of 1970 lies before 1970 in UTC
  EXPECT_EQ(local_to_calendar({1970, 1, 1, 0, 30, 0, 0}), -1);
  EXPECT_EQ(local_to_calendar({1970, 1, 1, 1, 0, 0, 0}), 0);
}


// The same wall-clock time and the same instant converted again just after TZ has changed,
// by setenv or by a write into the text of an entry that putenv placed: the new zone's
// conversion each time, both ways.
TEST(LocalTime, RememberedConversionsFollowTZ) {
  const LocalTime noon{2020, 6, 1, 12, 0, 0, 0};
  const int32_t noon_utc = utc_seconds(2020, 6, 1, 12), noon_est = utc_seconds(2020, 6, 1, 17);
  const auto expect_zone = [&](int32_t instant_of_noon, int hours_at_noon_utc) {
    EXPECT_EQ(local_to_calendar(noon), instant_of_noon);
    LocalTime shown{};
    EXPECT_TRUE(calendar_to_local(noon_utc, &shown));
    EXPECT_EQ(shown.hours, hours_at_noon_utc);
  };
  use_zone("UTC0");
  expect_zone(noon_utc, 12);
  use_zone("EST5");
  expect_zone(noon_est, 7);
  static char placed[] = "TZ=UTC0";
  putenv(placed);
  tzset();
  expect_zone(noon_utc, 12);
  memcpy(placed + 3, "EST5", 5);
  tzset();
  expect_zone(noon_est, 7);
  use_zone("UTC0");   // setenv: the environment no longer holds placed
}
TEST(LocalTime, RoundTripForEveryMonth) {
  for (const char* zone : {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "CET-1CEST,M3.5.0,M10.5.0/3", "NZST-12NZDT,M9.5.0,M4.1.0/3"}) {
    use_zone(zone);
    for (int month = 1; month <= 12; ++month) {
      const LocalTime stored = {2023, month, 15, 13, 27, 44, 0};
      LocalTime back{};
      ASSERT_TRUE(calendar_to_local(local_to_calendar(stored), &back)) << zone;
      EXPECT_EQ(back.year, 2023);
      EXPECT_EQ(back.month, month) << zone;
      EXPECT_EQ(back.day, 15);
      EXPECT_EQ(back.hours, 13) << zone << " month " << month;
      EXPECT_EQ(back.minutes, 27);
      EXPECT_EQ(back.seconds, 44);
    }
  }
  use_zone("UTC0");
  LocalTime weekday{};
  ASSERT_TRUE(calendar_to_local(utc_seconds(2026, 12, 22), &weekday));
  EXPECT_EQ(weekday.weekday, 2);  // a Tuesday
  EXPECT_FALSE(calendar_to_local(-1, &weekday));
  use_zone("EST5");
  EXPECT_FALSE(calendar_to_local(0, &weekday));  // 1969 in local time
}

TEST(LocalTime, SkippedHourIsStandardTimeAndRepeatedHourIsDaylight) {
  use_zone("EST5EDT,M3.2.0,M11.1.0");
  // 2023-03-12 02:30 does not exist: taken as standard time, the instant of 03:30 daylight.
  const int32_t skipped = local_to_calendar({2023, 3, 12, 2, 30, 0, 0});
  EXPECT_EQ(skipped, utc_seconds(2023, 3, 12, 7, 30));
  EXPECT_EQ(skipped, local_to_calendar({2023, 3, 12, 3, 30, 0, 0}));
  LocalTime back{};
  ASSERT_TRUE(calendar_to_local(skipped, &back));
  EXPECT_EQ(back.hours, 3);
  // 2023-11-05 01:30 happens twice: the daylight one counts.
  EXPECT_EQ(local_to_calendar({2023, 11, 5, 1, 30, 0, 0}), utc_seconds(2023, 11, 5, 5, 30));
  EXPECT_EQ(local_to_calendar({2023, 11, 5, 0, 59, 58, 0}), utc_seconds(2023, 11, 5, 4, 59, 58));
  EXPECT_EQ(local_to_calendar({2023, 11, 5, 2, 0, 0, 0}), utc_seconds(2023, 11, 5, 7, 0));
}

TEST(LocalTime, ZoneNameFromTheSystemDatabase) {
  if (!std::ifstream("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no tzdata";
  use_zone("Europe/Berlin");
  EXPECT_EQ(local_to_calendar({2023, 7, 1, 12, 0, 0, 0}), utc_seconds(2023, 7, 1, 10));
  EXPECT_EQ(local_to_calendar({2023, 1, 1, 12, 0, 0, 0}), utc_seconds(2023, 1, 1, 11));
}

TEST(Clock, CurrentTimeOnTheStampScale) {
  use_zone("EST5EDT,M3.2.0,M11.1.0");
  fake_os2.now = {};
  fake_os2.now.year = 2024;
  fake_os2.now.month = 7;
  fake_os2.now.day = 4;
  fake_os2.now.hours = 12;
  fake_os2.now.minutes = 0;
  fake_os2.now.seconds = 1;
  fake_os2.now.hundredths = 99;
  EXPECT_EQ(platform_current_calendar_seconds(), utc_seconds(2024, 7, 4, 16, 0, 1));
}

// A clock whose time no stamp can hold says which time it read and on which side it lies.
TEST(Clock, TimeOutsideTheStampsYearsIsNamed) {
  use_zone("UTC0");
  struct Case {
    USHORT year;
    UCHAR month, day, hours;
    const char* reason;
  } cases[] = {
      {2038, 2, 1, 0, "the clock reads 2038-02-01 00:00:00, after 2037"},
      {2038, 1, 19, 4, "the clock reads 2038-01-19 04:00:00, after 2037"},
      {1969, 12, 31, 23, "the clock reads 1969-12-31 23:00:00, before 1970 (UTC)"},
  };
  for (const auto& c : cases) {
    fake_os2.now = {};
    fake_os2.now.year = c.year;
    fake_os2.now.month = c.month;
    fake_os2.now.day = c.day;
    fake_os2.now.hours = c.hours;
    EXPECT_EQ(platform_current_calendar_seconds(), no_calendar_seconds) << c.reason;
    EXPECT_STREQ(platform_failure_reason(), c.reason);
  }
  use_zone("CET-1");   // 00:30 on 1 January 1970 lies before 1970 in UTC
  fake_os2.now = {};
  fake_os2.now.year = 1970;
  fake_os2.now.month = 1;
  fake_os2.now.day = 1;
  fake_os2.now.minutes = 30;
  EXPECT_EQ(platform_current_calendar_seconds(), no_calendar_seconds);
  EXPECT_STREQ(platform_failure_reason(), "the clock reads 1970-01-01 00:30:00, before 1970 (UTC)");
}

}  // namespace
