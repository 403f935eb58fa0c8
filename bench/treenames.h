// The names of the bench tree, in its two shapes, and what the floors know of them from the
// tree's construction. mktree makes file number 1 to N under these names; a floor reads the
// directory and tells from a name alone whether mktree made that file old (the odd-numbered
// files are old), so that it reads no stamp.
//
//   8.3    F0000001.DOC ...: seven digits and .DOC, the names a FAT volume holds; the job's
//          pattern is *.DOC.
//   long   the names a log directory holds, 12 to 58 bytes: app-000021.log, access.log.15,
//          access.log.2.gz, app-2026-11-01T00-00-39.000003.log, cache-<16 hex>.tmp,
//          metrics-export-2026-11-01T00-01-05Z-node05-0000005.json.gz, session-<uuid>.json
//          in turn; one name in 50 with blanks and one in 50 with UTF-8 letters (é, ü and
//          ß, 日本). The job's pattern is *, every name that cmd lists.
//
// Every name is one that cmd lists: no leading dot, no control character, none of
// \ / : * ? " < > |.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <time.h>

namespace treenames {

enum class Shape { short_names, long_names };

constexpr long files_max = 9999999;          // seven digits in an 8.3 name
constexpr size_t name_bytes = 64;            // the longest name below and its NUL

inline bool parse_shape(const char* text, Shape& shape) {
  if (strcmp(text, "8.3") == 0) shape = Shape::short_names;
  else if (strcmp(text, "long") == 0) shape = Shape::long_names;
  else return false;
  return true;
}

// Whether a listed name is one of the job's: *.DOC, letter case ignored, for the 8.3
// shape; any name but the hidden ones (and so . and ..) for the long shape, whose pattern *
// takes every name cmd lists.
inline bool matches_job(Shape shape, const char* name) {
  if (shape == Shape::long_names) return name[0] != '.';
  const size_t length = strlen(name);
  return length > 4 && strcasecmp(name + length - 4, ".DOC") == 0;
}

namespace detail {

constexpr time_t dated_first_seconds = 1793491200;  // 2026-11-01T00:00:00Z
constexpr time_t dated_step_seconds = 13;           // one dated name every 13 seconds
constexpr uint64_t mix_a = 0x9E3779B97F4A7C15u;     // odd: number * mix is one to one,
constexpr uint64_t mix_b = 0xD1B54A32D192ED03u;     // and keeps the number's parity
constexpr long odd_names_every = 50;                // one name in 50 with blanks, one in 50
constexpr long blank_slot = 3;                      // with UTF-8; taken in pairs of numbers,
constexpr long utf8_slot = 28;                      // so that both halves have some
constexpr long families = 7;

inline void dated(long number, char* text, size_t size, const char* format) {
  const time_t at = dated_first_seconds + number * dated_step_seconds;
  tm parts;
  gmtime_r(&at, &parts);
  strftime(text, size, format, &parts);
}

// A long name's number, or the last digits of it, is written last of its hex digits: no
// suffix below (.log .gz .tmp .txt .json) holds a hex digit, and the hex fields are the
// number times an odd constant, which keeps its parity.
inline void long_name(long number, char* name, size_t size) {
  char when[32];
  const long slot = (number / 2) % odd_names_every;
  if (slot == blank_slot) {
    snprintf(name, size, "backup of app.log %07ld.txt", number);
    return;
  }
  if (slot == utf8_slot) {
    static const char* const stems[] = {"journal-été-", "grüße-", "日本-"};
    snprintf(name, size, "%s%07ld.log", stems[(number / 2 / odd_names_every) % 3], number);
    return;
  }
  const uint64_t a = uint64_t(number) * mix_a, b = uint64_t(number) * mix_b;
  switch (number % families) {
    case 0: snprintf(name, size, "app-%06ld.log", number); break;
    case 1: snprintf(name, size, "access.log.%ld", number); break;
    case 2: snprintf(name, size, "access.log.%ld.gz", number); break;
    case 3:
      dated(number, when, sizeof when, "%Y-%m-%dT%H-%M-%S");
      snprintf(name, size, "app-%s.%06ld.log", when, number % 1000000);
      break;
    case 4: snprintf(name, size, "cache-%016llx.tmp", (unsigned long long)a); break;
    case 5:
      dated(number, when, sizeof when, "%Y-%m-%dT%H-%M-%SZ");
      snprintf(name, size, "metrics-export-%s-node%02ld-%07ld.json.gz", when, number % 16, number);
      break;
    default:
      snprintf(name, size, "session-%08llx-%04llx-%04llx-%04llx-%012llx.json",
               (unsigned long long)(a >> 32), (unsigned long long)(a >> 16) & 0xffff,
               (unsigned long long)a & 0xffff, (unsigned long long)(b >> 48),
               (unsigned long long)b & 0xffffffffffffu);
  }
}

inline int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace detail

// The name of file number `number` (1 to files_max) in a tree of that shape.
inline void name_of(Shape shape, long number, char (&name)[name_bytes]) {
  if (shape == Shape::short_names) snprintf(name, sizeof name, "F%07ld.DOC", number);
  else detail::long_name(number, name, sizeof name);
}

// Whether mktree made the file of that name old: its number is odd. An 8.3 name's number
// ends at its eighth byte; a long name's is its last hex digit (long_name says why).
inline bool made_old(Shape shape, const char* name) {
  if (shape == Shape::short_names)
    return name[0] == 'F' && strlen(name) == 12 && (name[7] - '0') % 2 == 1;
  for (size_t at = strlen(name); at > 0; --at) {
    const int value = detail::hex_value(name[at - 1]);
    if (value >= 0) return value % 2 == 1;
  }
  return false;
}

}  // namespace treenames
