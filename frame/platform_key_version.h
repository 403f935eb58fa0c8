// Two raw operations beside platform.h's, a key read and the system's version: only the
// OS/2 variant (frame/os2) provides them, so a tool that calls them builds over that variant.
#ifndef FRAME_PLATFORM_KEY_VERSION_H
#define FRAME_PLATFORM_KEY_VERSION_H

#include <stdint.h>

// Reads one key press without echo into *code; fails when no keyboard can be read:
// key_no_keyboard when the process has none (no terminal), and then no later read waits
// either.
constexpr int key_no_keyboard = 2;
int platform_read_key(unsigned char* code);

// Reads the system's major and minor version numbers (0 and 0 when they cannot be read: a
// failure, with platform_failure_reason's words).
int platform_query_version(uint8_t* major, uint8_t* minor);

#endif
