// What the checker alone needs from its platform; only the OS/2 variant (frame/os2) builds
// the checker and provides it.
#ifndef FRAME_CHECKER_PLATFORM_H
#define FRAME_CHECKER_PLATFORM_H

#include <stdint.h>

// One key press without echo; fails when no keyboard can be read.
int platform_read_key(unsigned char* code);

// The system's major and minor version numbers (0 and 0 when they cannot be read: a
// failure, with platform_failure_reason's words).
int platform_query_version(uint8_t* major, uint8_t* minor);

#endif
