#include "clock.h"

#include <gtest/gtest.h>

#include "fake_dos.h"
#include "files.h"
#include "localtime.h"
#include "platform.h"

namespace {

constexpr DosDate day1 = {2024, 3, 9};
constexpr DosDate day2 = {2024, 3, 10};
constexpr DosDate new_year_eve = {2023, 12, 31};
constexpr DosDate new_year = {2024, 1, 1};

TEST(ClockReading, MidnightBetweenTheDatesTakesTheDateThatGoesWithTheHour) {
  struct Case {
    DosDate before;
    DosTime time;
    DosDate after;
    int year, month, day;
  } cases[] = {
      {day1, {12, 0, 0}, day1, 2024, 3, 9},
      {day1, {23, 59, 59}, day2, 2024, 3, 9},   // the time was read before midnight
      {day1, {0, 0, 0}, day2, 2024, 3, 10},     // after it
      {day1, {0, 0, 1}, day2, 2024, 3, 10},
      {new_year_eve, {23, 59, 58}, new_year, 2023, 12, 31},
      {new_year_eve, {0, 0, 0}, new_year, 2024, 1, 1},
  };
  for (const Case& c : cases) {
    const LocalTime t = combine_clock_reading(c.before, c.time, c.after);
    EXPECT_EQ(t.year, c.year);
    EXPECT_EQ(t.month, c.month);
    EXPECT_EQ(t.day, c.day);
    EXPECT_EQ(t.hours, c.time.hours);
    EXPECT_EQ(t.minutes, c.time.minutes);
    EXPECT_EQ(t.seconds, c.time.seconds);
  }
}

// The whole reading through the fake services: date, time, date, then the zone of TZ
// ("EST5EDT" in the fake environment).
int32_t read_clock(DosDate before, DosTime time, DosDate after) {
  fake_clock = FakeClock{before, after, time};
  const int32_t seconds = platform_current_calendar_seconds();
  EXPECT_EQ(fake_clock.calls, "DTD");
  return seconds;
}

TEST(ClockReading, ReadsDateTimeDateAndConvertsUnderTz) {
  EXPECT_EQ(read_clock(day1, {23, 59, 59}, day2), utc(2024, 3, 10, 4, 59, 59));
  EXPECT_EQ(read_clock(day1, {0, 0, 0}, day2), utc(2024, 3, 10, 5, 0, 0));
  EXPECT_EQ(read_clock({2024, 7, 1}, {12, 0, 0}, {2024, 7, 1}), utc(2024, 7, 1, 16));
}

TEST(ClockReading, StampsAndClockShareTheConversion) {
  // A stamp written at the moment the clock shows lies on the same scale.
  const uint16_t packed_date = (2024 - 1980) << 9 | 7 << 5 | 1;
  const uint16_t packed_time = 12 << 11;
  EXPECT_EQ(local_to_calendar(unpack_stamp(packed_date, packed_time)),
            read_clock({2024, 7, 1}, {12, 0, 0}, {2024, 7, 1}));
}

}  // namespace
