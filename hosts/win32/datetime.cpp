// DosGetDateTime: the system clock as the wall clock of the C runtime's zone, the zone in
// which the stamps are packed and the frame converts.
#include <time.h>

#include "errorcode.h"
#include "signals.h"

namespace {

constexpr uint64_t ticks_per_second = 10000000;   // FILETIME counts 100 ns
constexpr uint64_t ticks_per_hundredth = 100000;
constexpr int64_t seconds_1601_to_1970 = 11644473600;

}  // namespace

APIRET DosGetDateTime(DATETIME* date_time) {
  if (date_time == nullptr) return ERROR_INVALID_PARAMETER;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const uint64_t ticks = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  const time_t seconds =
      static_cast<time_t>(static_cast<int64_t>(ticks / ticks_per_second) - seconds_1601_to_1970);
  tm local;
  if (localtime_s(&local, &seconds) != 0)
    return host_failure_words(ERROR_INVALID_PARAMETER, "localtime_s cannot convert it to local time");
  tm as_utc = local;
  const time_t wall = _mkgmtime(&as_utc);   // the wall clock read as if it were UTC
  date_time->hours = static_cast<UCHAR>(local.tm_hour);
  date_time->minutes = static_cast<UCHAR>(local.tm_min);
  date_time->seconds = static_cast<UCHAR>(local.tm_sec);
  date_time->hundredths = static_cast<UCHAR>((ticks % ticks_per_second) / ticks_per_hundredth);
  date_time->day = static_cast<UCHAR>(local.tm_mday);
  date_time->month = static_cast<UCHAR>(local.tm_mon + 1);
  date_time->year = static_cast<USHORT>(local.tm_year + 1900);
  date_time->timezone = static_cast<SHORT>(wall == -1 ? 0 : (seconds - wall) / 60);   // minutes west
  date_time->weekday = static_cast<UCHAR>(local.tm_wday);
  return NO_ERROR;
}
