// DosGetDateTime against the C library's local time, in zones east and west of UTC.
#include <time.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "os2.h"

namespace {

// Sets TZ to three zones in turn and holds DosGetDateTime against localtime_r for the same second,
// so both must follow the zone set last. The caller's TZ is put back at the end, or unset if there
// was none.
TEST(DosGetDateTime, GivesTheLocalTimeOfTheZone) {
  const char* saved = std::getenv("TZ");
  const std::string saved_zone = saved ? saved : "";
  const struct {
    const char* zone;
    // A POSIX zone string counts hours west as positive, and so does this field: XST3 gives 3 * 60
    // = 180, IST-5:30 gives -(5 * 60 + 30) = -330.
    SHORT minutes_west;
  } cases[] = {{"UTC0", 0}, {"XST3", 180}, {"IST-5:30", -330}};
  for (const auto& c : cases) {
    setenv("TZ", c.zone, 1);
    tzset();
    DATETIME now = {};
    tm expected;
    time_t before, after;
    do {   // retry should the second change between the two readings
      before = time(nullptr);
      ASSERT_EQ(DosGetDateTime(&now), NO_ERROR);
      after = time(nullptr);
    } while (before != after);
    localtime_r(&before, &expected);
    EXPECT_EQ(now.year, expected.tm_year + 1900) << c.zone;
    EXPECT_EQ(now.month, expected.tm_mon + 1) << c.zone;
    EXPECT_EQ(now.day, expected.tm_mday) << c.zone;
    EXPECT_EQ(now.hours, expected.tm_hour) << c.zone;
    EXPECT_EQ(now.minutes, expected.tm_min) << c.zone;
    EXPECT_EQ(now.seconds, expected.tm_sec) << c.zone;
    EXPECT_LT(now.hundredths, 100) << c.zone;
    EXPECT_EQ(now.weekday, expected.tm_wday) << c.zone;
    EXPECT_EQ(now.timezone, c.minutes_west) << c.zone;
  }
  if (saved) setenv("TZ", saved_zone.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

}  // namespace
