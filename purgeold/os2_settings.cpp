#include "settings.h"

#include "text.h"
#include "wildcard.h"

const char cleaner_program_word[] = "purgeold2";
const char maxdays_leading_blanks[] = " \t\n\v\f\r";

// CMD.EXE, and our cmd in its place, list plain names (a name with a directory part
// would reach out of the listed directory) by the OS/2 wildcard rules; an empty pattern
// lists the whole directory.
bool pattern_lists_name(const char* name_pattern, const char* entry_name) {
  return !text_has_any(entry_name, "\\/") &&
         (name_pattern[0] == '\0' || wildcard_matches(name_pattern, entry_name));
}
