// Turns host errors into OS/2 return codes, and keeps the host's own error behind the
// last code for DosQueryErrorText.
#ifndef OS2HOST_POSIX_ERRORCODE_H
#define OS2HOST_POSIX_ERRORCODE_H

#include "os2.h"

// Returns the OS/2 code for errno after a call on host_path failed, noting errno behind it
// (host_failure). A missing entry is ERROR_FILE_NOT_FOUND when its directory exists, else
// ERROR_PATH_NOT_FOUND.
APIRET host_error_from_errno(int error_number, const char* host_path);

// Returns the errno value that stands for an OS/2 code; 0 for none.
int host_errno_of(APIRET code);

// Returns code, after noting that the host's own error behind it is error_number: many
// errors come out as one code (EIO, EMFILE and EACCES all as ERROR_ACCESS_DENIED), and
// DosQueryErrorText gives the words of the error noted last for that code.
APIRET host_failure(APIRET code, int error_number);

// Returns code, after noting what happened in words of this layer's own (cut to fit
// host_words_size), for a failure that no errno value names: why a walk refused a path, a
// write that moved nothing, a file that ended before its size, or a call that failed
// ("localtime_r cannot convert it to local time"); error_number, when not 0, is that
// call's own error, whose words follow.
constexpr int host_words_size = 512;
APIRET host_failure_words(APIRET code, const char* words, int error_number = 0);

// Returns the words noted for code when the last failure noted was code's; else nullptr.
const char* host_words_behind(APIRET code);

// Returns the errno value whose words DosQueryErrorText gives for code: the error noted
// last when it was noted for code, else the one that stands for code; 0 for none (as for
// words noted without one).
int host_errno_for_text(APIRET code);

#endif
