/*
 * Keeps the TZ text last given to tzset() in unlocked statics and compares it before calling
 * again.
 */
#include "zone.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

namespace {

constexpr size_t zone_text_max = 256;   // a longer TZ text is taken afresh at every call

bool zone_taken = false;
bool tz_was_set = false;
char tz_text[zone_text_max];

bool same_as_taken(const char* tz) {
  if (!zone_taken || (tz != nullptr) != tz_was_set) return false;
  return tz == nullptr || strcmp(tz, tz_text) == 0;
}

}  // namespace

void host_follow_zone() {
  const char* tz = getenv("TZ");
  if (same_as_taken(tz)) return;
  tzset();
  tz_was_set = tz != nullptr;
  // 255 characters still fit with their terminator; from 256 on nothing counts as taken, so strcpy
  // cannot overrun.
  zone_taken = tz == nullptr || strlen(tz) < zone_text_max;
  if (tz != nullptr && zone_taken) strcpy(tz_text, tz);
}
