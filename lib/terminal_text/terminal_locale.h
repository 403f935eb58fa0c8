// How a terminal on a POSIX host reads bytes: as its user's locale says, for the POSIX
// host's services and for cmd alike. Header only, as it needs the C library, which the
// rest of this folder does without.
#ifndef TERMINAL_TEXT_TERMINAL_LOCALE_H
#define TERMINAL_TEXT_TERMINAL_LOCALE_H

#include <langinfo.h>
#include <locale.h>
#include <string.h>

#include "terminal.h"

// Returns the reading of the user's locale: UTF-8 when the character set of the locale that
// the environment names (LC_ALL, then LC_CTYPE, then LANG), as the C library reports it, is
// UTF-8; otherwise an 8-bit reading. A locale that is not installed is the C locale, whose
// set is ASCII. The process's own locale is left as it is.
inline TerminalReading terminal_reading_of_locale() {
  const locale_t named = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (named == static_cast<locale_t>(0)) return TerminalReading::eight_bit;
  const bool utf8 = strcmp(nl_langinfo_l(CODESET, named), "UTF-8") == 0;
  freelocale(named);
  return utf8 ? TerminalReading::utf8 : TerminalReading::eight_bit;
}

#endif
