// Text for the preloaded test libraries' logs, written without the C library's formatting,
// so that it is safe in a signal handler and in any thread.
#ifndef TESTS_FAULT_PLAIN_DIGITS_H
#define TESTS_FAULT_PLAIN_DIGITS_H

#include <stddef.h>

// Writes number (0 or more) in decimal at at, unterminated; returns the digits written.
inline size_t put_number(char* at, long number) {
  char digits[24];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  for (size_t i = 0; i < count; ++i) at[i] = digits[count - 1 - i];
  return count;
}

#endif
