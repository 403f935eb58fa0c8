// DosQueryCp: the code page that the console shows text in (65001 is UTF-8).
#include "win32.h"

#include "requests.h"

APIRET DosQueryCp(ULONG size, ULONG* code_pages, ULONG* size_used) {
  const APIRET request = check_codepage_request(size, code_pages, size_used);
  if (request != NO_ERROR) return request;
  const UINT console_page = GetConsoleOutputCP();
  code_pages[0] = console_page == CP_UTF8 ? CODEPAGE_UTF8 : console_page;
  *size_used = sizeof(ULONG);
  return NO_ERROR;
}
