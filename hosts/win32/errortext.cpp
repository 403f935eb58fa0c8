// DosQueryErrorText: the system's own message for an error, the Win32 error behind the
// code where one was noted, or the words a service noted where no Win32 error says it. The layer's codes are the Win32 error codes of the same
// meaning, so the system's message table has them as well.
#include <string.h>

#include "win32.h"

#include "errorcode.h"
#include "host_text.h"

APIRET DosQueryErrorText(APIRET code, char* text, ULONG text_size) {
  if (text == nullptr || text_size == 0) return ERROR_INVALID_PARAMETER;
  if (const char* words = host_words_behind(code)) {
    host_copy_cut(text, text_size, words);
    return NO_ERROR;
  }
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, host_error_behind(code), 0, text, text_size, nullptr);
  if (length == 0) {
    host_code_text(code, text, text_size);
    return NO_ERROR;
  }
  size_t end = strlen(text);   // the message ends its line: one line is wanted here
  while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
  text[end] = '\0';
  return NO_ERROR;
}
