#include "settings.h"

const char cleaner_program_word[] = "purgeold";
// DOS passes over blanks and tabs only before maxdays' digits.
const char maxdays_leading_blanks[] = " \t";
const char pattern_path_marks[] = "\\/:";   // a drive too

// COMMAND.COM's DIR matches by rules of its own, and nothing runs beside the cleaner to
// write over its listing: every name in it is taken as it stands.
bool pattern_lists_name(const char*, const char*) {
  return true;
}
