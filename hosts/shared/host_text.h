// Copies the text that the services hand back into the caller's buffer, cut to fit.
#ifndef OS2HOST_HOST_TEXT_H
#define OS2HOST_HOST_TEXT_H

#include <stddef.h>
#include <string.h>

#include "os2.h"

// Copies text into a buffer of buffer_size, cut to fit and always terminated (nothing
// happens for a size of 0).
inline void host_copy_cut(char* buffer, size_t buffer_size, const char* text) {
  if (buffer == nullptr || buffer_size == 0) return;
  size_t length = strlen(text);
  if (length >= buffer_size) length = buffer_size - 1;
  memcpy(buffer, text, length);
  buffer[length] = '\0';
}

// Appends text to the terminated text in a buffer of buffer_size, cut to fit.
inline void host_append_cut(char* buffer, size_t buffer_size, const char* text) {
  const size_t used = strlen(buffer);
  if (used < buffer_size) host_copy_cut(buffer + used, buffer_size - used, text);
}

// Writes "error N" into text, cut to text_size, for a code that the host has no words for;
// no formatting library is needed.
inline void host_code_text(APIRET code, char* text, size_t text_size) {
  char digits[16];
  size_t at = sizeof digits;
  digits[--at] = '\0';
  do {
    digits[--at] = static_cast<char>('0' + code % 10);
    code /= 10;
  } while (code != 0);
  host_copy_cut(text, text_size, "error ");
  host_append_cut(text, text_size, digits + at);
}

#endif
