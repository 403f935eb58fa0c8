#ifndef PURGEOLD_MAXDAYS_H
#define PURGEOLD_MAXDAYS_H

#include <stdint.h>

// Reads maxdays: leading blanks (of the set given), a plus sign, decimal digits; whatever
// follows the digits is ignored. A minus sign, or no digit, is refused (false). A value
// too large for 32 bits saturates at the largest instead of wrapping.
bool convert_maxdays(const char* text, const char* leading_blanks, int32_t* days);

// Tells whether the first character after the leading blanks is a minus sign, which tells a
// text that convert_maxdays refuses for its sign from one that it refuses for holding no
// number.
bool maxdays_has_minus_sign(const char* text, const char* leading_blanks);

#endif
