#ifndef PURGEOLD_MAXDAYS_H
#define PURGEOLD_MAXDAYS_H

#include <stdint.h>

// Reads maxdays: leading blanks (of the set given), a plus sign, decimal digits; whatever
// follows the digits is ignored. A minus sign, or no digit, is refused (false). A value
// too large for 32 bits saturates at the largest instead of wrapping.
bool convert_maxdays(const char* text, const char* leading_blanks, int32_t* days);

#endif
