// What the OS/2 services check and do alike on every host, whatever the host does after.
#ifndef OS2HOST_REQUESTS_H
#define OS2HOST_REQUESTS_H

#include <stddef.h>
#include <string.h>

#include "os2.h"

// True when the name holds `*` or `?`: OS/2 refuses such a name wherever one entry is meant.
inline bool host_path_has_wildcard(const char* os2_path) {
  return strpbrk(os2_path, "*?") != nullptr;
}

// Copies text into a buffer of buffer_size, cut to fit and always terminated (nothing
// happens for a size of 0).
inline void host_copy_cut(char* buffer, size_t buffer_size, const char* text) {
  if (buffer == nullptr || buffer_size == 0) return;
  size_t length = strlen(text);
  if (length >= buffer_size) length = buffer_size - 1;
  memcpy(buffer, text, length);
  buffer[length] = '\0';
}

// DosOpen as the tools use it: an existing file, read-only. Creating or replacing a file,
// or writing one, is no service of this layer's.
inline APIRET check_read_only_open(ULONG open_flags, ULONG open_mode) {
  constexpr ULONG open_action_mask = 0x00FF;   // the if-exists and if-new nibbles
  constexpr ULONG open_access_mask = 0x0007;   // OPEN_ACCESS_* in the mode word
  if ((open_flags & open_action_mask) != (OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW))
    return ERROR_INVALID_PARAMETER;
  if ((open_mode & open_access_mask) != OPEN_ACCESS_READONLY) return ERROR_INVALID_PARAMETER;
  return NO_ERROR;
}

// DosExecPgm's failure to start a program: the code, with the program named in fail_name.
inline APIRET exec_start_failure(APIRET code, const char* program, char* fail_name,
                                 LONG fail_name_size) {
  if (fail_name_size > 0) host_copy_cut(fail_name, static_cast<size_t>(fail_name_size), program);
  return code;
}

#endif
