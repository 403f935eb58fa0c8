// DosGetDateTime: the host clock as the host zone's wall clock.
#include <errno.h>
#include <time.h>

#include "errorcode.h"

APIRET DosGetDateTime(DATETIME* date_time) {
  if (date_time == nullptr) return ERROR_INVALID_PARAMETER;
  timespec now;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return host_failure(ERROR_INVALID_PARAMETER, errno);
  tm local;
  errno = 0;   // a failure that sets none has words of its own only
  if (localtime_r(&now.tv_sec, &local) == nullptr)
    return host_failure_words(ERROR_INVALID_PARAMETER, "localtime_r cannot convert it to local time", errno);
  date_time->hours = static_cast<UCHAR>(local.tm_hour);
  date_time->minutes = static_cast<UCHAR>(local.tm_min);
  date_time->seconds = static_cast<UCHAR>(local.tm_sec);
  date_time->hundredths = static_cast<UCHAR>(now.tv_nsec / 10000000);
  date_time->day = static_cast<UCHAR>(local.tm_mday);
  date_time->month = static_cast<UCHAR>(local.tm_mon + 1);
  date_time->year = static_cast<USHORT>(local.tm_year + 1900);
  date_time->timezone = static_cast<SHORT>(-local.tm_gmtoff / 60);   // minutes west of UTC
  date_time->weekday = static_cast<UCHAR>(local.tm_wday);
  return NO_ERROR;
}
