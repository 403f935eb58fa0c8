/*
 * Works on NUL-terminated text in buffers the caller owns. The appends count from the start of
 * dest to find its end, so dest must already be terminated, if only as an empty string.
 */
#include "text.h"

int text_length(const char* text) {
  int length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

int text_copy_cut(char* dest, const char* source, int max) {
  int length = 0;
  // With max 0 only the terminator is written.
  while (length < max && source[length] != '\0') {
    dest[length] = source[length];
    ++length;
  }
  dest[length] = '\0';
  return length;
}

void text_append(char* dest, const char* source) {
  dest += text_length(dest);
  while ((*dest++ = *source++) != '\0') {
  }
}

bool text_append_cut(char* dest, int dest_size, const char* source) {
  const int length = text_length(dest);
  if (length >= dest_size) return false;   // dest is no text of its buffer
  // One byte is kept for the terminator: with dest_size 8 and "abcde" present, at most 2
  // characters are added.
  const int copied = text_copy_cut(dest + length, source, dest_size - 1 - length);
  return source[copied] == '\0';
}

// The division is by a small constant, which the 16-bit build does without a helper.
void text_append_decimal(char* dest, int32_t value) {
  char digits[12];
  int at = sizeof digits - 1;
  digits[at] = '\0';
  // Negating as unsigned keeps the lowest int32_t, whose magnitude no int32_t holds, from
  // overflowing.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  do {
    // Digits come lowest first, so they fill the buffer backwards: -305 ends with at 7.
    digits[--at] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[--at] = '-';
  text_append(dest, digits + at);
}

bool text_equal(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  // Equal only if both ended together; a mere prefix differs here.
  return *a == *b;
}

bool text_holds(const char* text, char c) {
  for (; *text != '\0'; ++text)
    if (*text == c) return true;
  return false;
}

bool text_has_any(const char* text, const char* set) {
  for (; *text != '\0'; ++text)
    if (text_holds(set, *text)) return true;   // the character is one of set's
  return false;
}

const char* text_find_last(const char* text, char c) {
  const char* found = nullptr;
  for (; *text != '\0'; ++text)
    if (*text == c) found = text;
  return found;
}
