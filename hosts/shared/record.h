// What both hosts do alike when they fill a FIL_STANDARD record: an instant's broken-down
// local time packed into the stamp words, held to the range a stamp can show, and sizes
// held to 32 bits. Each host takes the local time from its own C runtime.
#ifndef OS2HOST_RECORD_H
#define OS2HOST_RECORD_H

#include <stdint.h>
#include <time.h>

#include "os2.h"

// Packed date: yyyy yyym mmmd dddd (year - 1980, month 1-12, day 1-31).
// Packed time: hhhh hmmm mmms ssss (hours, minutes, seconds / 2).
struct PackedStamp {
  USHORT date;
  USHORT time;
};

constexpr PackedStamp packed_not_kept = {0, 0};   // a stamp the volume does not keep

// Packs an instant's local time into the stamp words and returns them. local is the
// instant's local time, or nullptr where the runtime could give none (a year beyond what it
// holds); before_1970 tells which end such an instant lies at. Before 1980-01-01 00:00:00 a
// stamp shows that moment, after 2107-12-31 23:59:58 that one.
inline PackedStamp pack_local_time(const tm* local, bool before_1970) {
  constexpr int first_year = 1980;
  constexpr int last_year = first_year + 127;
  constexpr PackedStamp earliest = {(1 << 5) | 1, 0};
  constexpr PackedStamp latest = {(127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29};
  if (local == nullptr) return before_1970 ? earliest : latest;
  const int year = local->tm_year + 1900;
  if (year < first_year) return earliest;
  if (year > last_year) return latest;
  const int seconds = local->tm_sec > 59 ? 59 : local->tm_sec;   // a leap second
  PackedStamp packed;
  packed.date = static_cast<USHORT>(((year - first_year) << 9) | ((local->tm_mon + 1) << 5) |
                                    local->tm_mday);
  packed.time = static_cast<USHORT>((local->tm_hour << 11) | (local->tm_min << 5) | (seconds / 2));
  return packed;
}

// Stores the three stamps into the record, in its order of creation, last access, last
// write.
inline void set_stamp_words(FILESTATUS3* record, PackedStamp creation, PackedStamp access,
                            PackedStamp write) {
  record->fdateCreation = creation.date;
  record->ftimeCreation = creation.time;
  record->fdateLastAccess = access.date;
  record->ftimeLastAccess = access.time;
  record->fdateLastWrite = write.date;
  record->ftimeLastWrite = write.time;
}

// Returns value, or the largest ULONG for a value beyond 32 bits (a size in the record).
inline ULONG saturate_to_ulong(uint64_t value) {
  return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<ULONG>(value);
}

#endif
