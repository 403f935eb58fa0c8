/*
 * Turns the text of maxdays into a day count; both functions skip the same blanks first, so the
 * sign test sees where conversion began.
 */
#include "maxdays.h"

#include "text.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

const char* past_blanks(const char* text, const char* leading_blanks) {
  while (*text != '\0' && text_holds(leading_blanks, *text)) ++text;
  return text;
}

}  // namespace

bool convert_maxdays(const char* text, const char* leading_blanks, int32_t* days) {
  text = past_blanks(text, leading_blanks);
  if (*text == '+') ++text;
  if (!is_digit(*text)) return false;  // a minus sign lands here too
  int32_t value = 0;
  for (; is_digit(*text); ++text) {
    const int32_t digit = *text - '0';
    // Tested before multiplying: after 214748364 a 7 still fits, an 8 gives INT32_MAX, which
    // further digits keep.
    value = value > (INT32_MAX - digit) / 10 ? INT32_MAX : value * 10 + digit;
  }
  *days = value;
  return true;
}

bool maxdays_has_minus_sign(const char* text, const char* leading_blanks) {
  return *past_blanks(text, leading_blanks) == '-';
}
