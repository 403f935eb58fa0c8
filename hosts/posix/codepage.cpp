// DosQueryCp: the character set that text on the terminal is read in, the locale's.
#include "os2.h"
#include "requests.h"
#include "terminal_locale.h"

APIRET DosQueryCp(ULONG size, ULONG* code_pages, ULONG* size_used) {
  const APIRET request = check_codepage_request(size, code_pages, size_used);
  if (request != NO_ERROR) return request;
  code_pages[0] = terminal_reading_of_locale() == TerminalReading::utf8 ? CODEPAGE_UTF8 : 0;
  *size_used = sizeof(ULONG);
  return NO_ERROR;
}
