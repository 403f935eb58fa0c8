// Why the listing step's last operation failed, as platform_failure_reason tells it: set by
// the interpreter's run (interpreter.cpp) and by the listing file's open (platform.cpp).
#ifndef FRAME_OS2_FAILURE_H
#define FRAME_OS2_FAILURE_H

#include "os2.h"

constexpr int os2_path_size = 260;   // a full OS/2 path and its terminator, the longest subject

// "WHAT SUBJECT: " and the host's words for code ("cannot run /x/cmd: No such file ...").
void explain_failure(const char* what, const char* subject, APIRET code);

// The reason as it stands.
void explain_as_given(const char* reason);

// "PROGRAM ended with status N", or "PROGRAM ended abnormally".
void explain_end(const char* program, const RESULTCODES& result);

// "cannot write standard output: " and the host's words for code, as
// platform_output_failure_reason tells it: output fails at any moment, so it has words of
// its own, never those of the listing step's failure.
void explain_output_failure(APIRET code);

// localtime.cpp's: the errno value of the C library's last failed conversion, 0 when it set
// none, for the words of a reason that names the conversion.
int local_conversion_error_number();

#endif
