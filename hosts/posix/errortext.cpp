// DosQueryErrorText: the words a Linux user knows for an error, strerror's, for the host's
// own error behind the code where a service noted it; where a service noted words of its
// own, those, then strerror's for the call's error when there was one.
#include <string.h>

#include "errorcode.h"
#include "host_text.h"
#include "os2.h"

APIRET DosQueryErrorText(APIRET code, char* text, ULONG text_size) {
  if (text == nullptr || text_size == 0) return ERROR_INVALID_PARAMETER;
  const char* words = host_words_behind(code);
  const int error_number = host_errno_for_text(code);
  text[0] = '\0';
  if (words != nullptr) {
    host_copy_cut(text, text_size, words);
    if (error_number != 0) host_append_cut(text, text_size, ": ");
  }
  if (error_number != 0) host_append_cut(text, text_size, strerror(error_number));
  else if (words == nullptr) host_code_text(code, text, text_size);
  return NO_ERROR;
}
