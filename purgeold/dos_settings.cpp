#include "settings.h"

const char cleaner_program_word[] = "purgeold";
// DOS passes over blanks and tabs only before maxdays' digits.
const char maxdays_leading_blanks[] = " \t";
