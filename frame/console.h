// Buffered console output on the standard output stream.
#ifndef FRAME_CONSOLE_H
#define FRAME_CONSOLE_H

#include <stdint.h>

// Formats the few conversions the tools print: %s, %-Ns, %Ns, %ld, %u and %%.
// %ld takes an int32_t, %u an unsigned.
void con_printf(const char* format, ...);

// Writes the buffered text out. Called before every key read and at exit.
void con_flush();

// Sounds the BEL character count times; zero or a negative count sounds nothing.
void beep(int32_t count);

// Flushes the console and ends the process with the exit status.
[[noreturn]] void tool_exit(int status);

#endif
