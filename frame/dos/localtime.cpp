// Local time to calendar seconds under the zone that the TZ variable names; UTC without
// daylight saving when TZ is absent or not in POSIX form.
#include "environment.h"
#include "localtime.h"
#include "timezone.h"

namespace {

constexpr int tz_value_size = 64;

TimeZone zone = utc_zone;
bool zone_read = false;

const TimeZone& current_zone() {
  if (!zone_read) {
    char text[tz_value_size];
    const int length = environment_value("TZ", text, tz_value_size);
    if (length < 0 || length >= tz_value_size || !parse_time_zone(text, &zone)) zone = utc_zone;
    zone_read = true;
  }
  return zone;
}

}  // namespace

int32_t local_to_calendar(const LocalTime& local) {
  return zone_local_to_calendar(local, current_zone());
}

// The DOS rules are arithmetic of their own: no conversion fails but for range.
bool local_conversion_failed() {
  return false;
}
