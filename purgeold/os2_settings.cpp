#include "settings.h"

const char cleaner_program_word[] = "purgeold2";
const char maxdays_leading_blanks[] = " \t\n\v\f\r";
