// DosQueryErrorText: the words a Linux user knows for an error, strerror's, for the host's
// own error behind the code where a service noted it, or the words it noted.
#include <string.h>

#include "errorcode.h"
#include "host_text.h"
#include "os2.h"

APIRET DosQueryErrorText(APIRET code, char* text, ULONG text_size) {
  if (text == nullptr || text_size == 0) return ERROR_INVALID_PARAMETER;
  const char* words = host_words_behind(code);
  const int error_number = host_errno_behind(code);
  if (words != nullptr) host_copy_cut(text, text_size, words);
  else if (error_number != 0) host_copy_cut(text, text_size, strerror(error_number));
  else host_code_text(code, text, text_size);
  return NO_ERROR;
}
