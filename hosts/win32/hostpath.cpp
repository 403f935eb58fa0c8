// OS/2 paths on Windows terms (hostpath.h).
#include "hostpath.h"

#include <string.h>

bool host_plain_name(const char* name) {
  if (name[0] == '\0' || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  // Where char is signed, bytes from 0x80 up, such as accented letters, would be negative without
  // the cast and be refused as control characters.
  for (const char* at = name; *at != '\0'; ++at)
    if (static_cast<unsigned char>(*at) < 0x20) return false;
  return strpbrk(name, "\\/*?:<>\"|") == nullptr;
}

APIRET host_wide_path(const char* os2_path, wchar_t* wide, size_t wide_size) {
  if (os2_path == nullptr || wide == nullptr || wide_size == 0) return ERROR_INVALID_PARAMETER;
  if (os2_path[0] == '\0') return ERROR_PATH_NOT_FOUND;
  const size_t length = strlen(os2_path);
  if (length >= wide_size) return ERROR_FILENAME_EXCED_RANGE;
  // The length leaves out the terminator, so the call writes none and one element is held back for
  // it: with 1024 elements, a path of 1023 bytes still fits, while one of 1024 has already been
  // refused.
  const int converted = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, os2_path,
                                            static_cast<int>(length), wide,
                                            static_cast<int>(wide_size - 1));
  if (converted <= 0)
    return GetLastError() == ERROR_INSUFFICIENT_BUFFER ? ERROR_FILENAME_EXCED_RANGE
                                                       : ERROR_INVALID_NAME;
  for (int i = 0; i < converted; ++i)
    if (wide[i] == L'/') wide[i] = L'\\';
  wide[converted] = L'\0';
  return NO_ERROR;
}
