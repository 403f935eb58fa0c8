// Sets why the listing step's last operation failed, which platform_failure_reason then
// returns: the interpreter's run (interpreter.cpp) and the platform's other operations
// (platform.cpp) call these. Each call replaces the reason before, cut to the reason's
// buffer.
#ifndef FRAME_OS2_FAILURE_H
#define FRAME_OS2_FAILURE_H

#include "os2.h"

constexpr int os2_path_size = 260;   // a full OS/2 path and its terminator, the longest subject

// Sets the reason "WHAT SUBJECT: " and the host's words for code ("cannot run /x/cmd: No
// such file ...").
void explain_failure(const char* what, const char* subject, APIRET code);

// Sets the reason as given, with no host words after it.
void explain_as_given(const char* reason);

// Sets the reason "PROGRAM ended with status N", or "PROGRAM ended abnormally" when it
// did not end by exiting.
void explain_end(const char* program, const RESULTCODES& result);

// Sets "cannot write standard output: " and the host's words for code, which
// platform_output_failure_reason returns: output fails at any moment, so it has words of
// its own, never those of the listing step's failure.
void explain_output_failure(APIRET code);

// Returns localtime.cpp's errno value of the C library's last failed conversion, 0 when it
// set none, for the words of a reason that names the conversion.
int local_conversion_error_number();

#endif
