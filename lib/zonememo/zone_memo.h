// Conversions through the C library's zone, remembered while TZ reads as it did. The C
// library takes its zone from TZ (the system zone when TZ is unset), so a conversion
// remembered under one reading of TZ stands while TZ reads so. The frame's OS/2 variant
// (local time to instants, and back for the checker's dates) and the POSIX host (instants
// to local time) remember their last few, and look at TZ once per conversion. To spare
// them a search of the environment each time, TZ is searched for again only when the
// environment may have changed: setenv, putenv and unsetenv add an entry at its end,
// replace one or move the later ones down, so each changes the array (environ), its
// length, its last entry or TZ's own entry. TZ's text itself is compared every time.
#ifndef ZONEMEMO_ZONE_MEMO_H
#define ZONEMEMO_ZONE_MEMO_H

#include <stdint.h>
#include <stddef.h>
#include <stdlib.h>
#include <unistd.h>

constexpr int zone_text_max = 128;   // a longer TZ is never taken as reading as before

struct ZoneText {
  // The environment as it stood when TZ was last searched for; entries nullptr: not known.
  char** entries;
  size_t length;
  char* last_entry;
  size_t tz_index;
  const char* tz_entry;   // "TZ=...", or nullptr when TZ was not set
  // What TZ read then.
  bool set;
  char text[zone_text_max];
};

enum class ZoneReading { as_before, changed, too_long };

inline bool zone_environment_as_marked(const ZoneText& zone) {
  char** const entries = environ;
  if (zone.entries == nullptr || entries != zone.entries) return false;
  if (zone.length > 0 && entries[zone.length - 1] != zone.last_entry) return false;
  if (entries[zone.length] != nullptr) return false;   // in the array: its last entry is there
  return zone.tz_entry == nullptr || entries[zone.tz_index] == zone.tz_entry;
}

// Searches the environment as getenv does, and keeps where it stood; a TZ that is not
// where getenv finds it leaves the environment not known, to be searched again next time.
inline const char* zone_environment_mark(ZoneText* zone) {
  const char* const tz = getenv("TZ");
  char** const entries = environ;
  zone->entries = nullptr;
  if (entries == nullptr) return tz;
  zone->tz_entry = nullptr;
  size_t i = 0;
  for (; entries[i] != nullptr; ++i) {
    const char* entry = entries[i];
    if (zone->tz_entry == nullptr && entry[0] == 'T' && entry[1] == 'Z' && entry[2] == '=') {
      zone->tz_entry = entry;
      zone->tz_index = i;
    }
  }
  if ((zone->tz_entry == nullptr ? nullptr : zone->tz_entry + 3) != tz) return tz;
  zone->entries = entries;
  zone->length = i;
  zone->last_entry = i > 0 ? entries[i - 1] : nullptr;
  return tz;
}

inline bool zone_same_text(const char* kept, const char* text) {
  for (int i = 0; i < zone_text_max; ++i) {
    if (kept[i] != text[i]) return false;
    if (text[i] == '\0') return true;
  }
  return false;
}

// Compares TZ's reading with the last one, which it then replaces, and returns the verdict.
// too_long: TZ is too long to keep, so nothing may be remembered under it.
inline ZoneReading read_zone_text(ZoneText* zone) {
  const char* tz = zone_environment_as_marked(*zone)
                       ? (zone->tz_entry == nullptr ? nullptr : zone->tz_entry + 3)
                       : zone_environment_mark(zone);
  if (tz == nullptr ? !zone->set : zone->set && zone_same_text(zone->text, tz))
    return ZoneReading::as_before;
  zone->set = tz != nullptr;
  zone->text[0] = '\0';
  if (tz == nullptr) return ZoneReading::changed;
  int length = 0;
  while (length < zone_text_max && tz[length] != '\0') ++length;
  if (length == zone_text_max) {
    zone->set = false;   // matches no later reading, set or not
    return ZoneReading::too_long;
  }
  for (int i = 0; i <= length; ++i) zone->text[i] = tz[i];
  return ZoneReading::changed;
}

// The last slots conversions, keyed by the value converted.
template <typename Value, size_t slots>
struct ZoneMemo {
  ZoneText zone;
  int64_t keys[slots];
  Value values[slots];
  size_t used;
  size_t next;     // the slot to take next: the oldest once all are used
  bool keeping;    // whether the conversion looked up last may be remembered
};

// Recalls the remembered conversion of key into *value, first forgetting every conversion
// when TZ no longer reads as before; false when there is none, and the caller converts it
// and hands it to zone_memo_keep.
template <typename Value, size_t slots>
bool zone_memo_recall(ZoneMemo<Value, slots>* memo, int64_t key, Value* value) {
  const ZoneReading reading = read_zone_text(&memo->zone);
  if (reading != ZoneReading::as_before) {
    memo->used = 0;
    memo->next = 0;
  }
  memo->keeping = reading != ZoneReading::too_long;
  for (size_t i = 0; i < memo->used; ++i) {
    if (memo->keys[i] != key) continue;
    *value = memo->values[i];
    return true;
  }
  return false;
}

// Remembers value as the conversion of key, in place of the oldest once every slot is used;
// nothing when the last recall found TZ too long to keep.
template <typename Value, size_t slots>
void zone_memo_keep(ZoneMemo<Value, slots>* memo, int64_t key, const Value& value) {
  if (!memo->keeping) return;
  memo->keys[memo->next] = key;
  memo->values[memo->next] = value;
  memo->next = (memo->next + 1) % slots;
  if (memo->used < slots) ++memo->used;
}

#endif
