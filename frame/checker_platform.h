// What the checker alone needs from its platform; only the OS/2 variant (frame/os2) builds
// the checker and provides it.
#ifndef FRAME_CHECKER_PLATFORM_H
#define FRAME_CHECKER_PLATFORM_H

#include <stdint.h>

#include "stamps.h"

// One key press without echo; fails when no keyboard can be read.
int platform_read_key(unsigned char* code);

// The system's major and minor version numbers.
void platform_query_version(uint8_t* major, uint8_t* minor);

// Calendar seconds back to local time, with the weekday, under the zone of
// local_to_calendar; false for no_calendar_seconds and for a moment before 1970 there.
bool calendar_to_local(int32_t calendar_seconds, LocalTime* local);

#endif
