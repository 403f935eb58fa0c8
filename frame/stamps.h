// File time stamps: the packed words, broken-down local time, the calendar, and one stamp
// turned into calendar seconds (through localtime.h).
#ifndef FRAME_STAMPS_H
#define FRAME_STAMPS_H

#include <stdint.h>

// Calendar seconds: signed 32-bit seconds since 1970-01-01 00:00:00 UTC.
constexpr int32_t no_calendar_seconds = -1;  // a stamp that cannot be expressed

struct StampTriple {
  int32_t last_access;
  int32_t last_write;
  int32_t creation;
};

// Packed date and time words, local time, as OS/2 and DOS report a stamp:
//   packed date  yyyy yyym mmmd dddd   year - 1980, month 1-12, day 1-31
//   packed time  hhhh hmmm mmms ssss   hours, minutes, seconds / 2
inline int packed_day(uint16_t date)     { return date & 0x1F; }
inline int packed_month(uint16_t date)   { return (date >> 5) & 0x0F; }
inline int packed_year(uint16_t date)    { return 1980 + (date >> 9); }
inline int packed_seconds(uint16_t time) { return 2 * (time & 0x1F); }
inline int packed_minutes(uint16_t time) { return (time >> 5) & 0x3F; }
inline int packed_hours(uint16_t time)   { return time >> 11; }

// Broken-down local time. Month 1-12; weekday 0 (Sunday) to 6, set on the way back only.
struct LocalTime {
  int year, month, day;
  int hours, minutes, seconds;
  int weekday;
};

// Returns a clock reading as broken-down local time; the weekday is left 0.
inline LocalTime clock_local_time(int year, int month, int day, int hours, int minutes, int seconds) {
  LocalTime local{};
  local.year = year;
  local.month = month;
  local.day = day;
  local.hours = hours;
  local.minutes = minutes;
  local.seconds = seconds;
  return local;
}

// Unpacks a stamp's packed words into broken-down local time, as they stand: the fields
// are not checked, and the weekday is left 0.
LocalTime unpack_stamp(uint16_t packed_date, uint16_t packed_time);

// Counts the days from 1970-01-01 to the date, with the month brought into range by whole
// years and the day counted on from the first of the month (day 0 is the last day of the
// month before). Every fourth year is a leap year, which holds from 1901 to 2099.
int32_t days_since_1970(int year, int month, int day);

// Converts one stamp from its packed words to calendar seconds (no_calendar_seconds when
// it has none); the fallback is returned instead when both words are zero and the fallback
// is not zero (a stamp the volume does not keep).
int32_t convert_stamp(uint16_t packed_date, uint16_t packed_time, int32_t fallback);

#endif
