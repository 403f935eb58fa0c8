/*
 * Makes text fit to print by walking it one character at a time: terminal_shown asks
 * terminal_character for each one's length and verdict, then copies its bytes or stores a single
 * '?'. The verdict rests on utf8_sequence, whose 0 means that no well-formed sequence starts
 * there.
 */
#include "terminal.h"

#include "utf8.h"

namespace {

bool within(uint32_t code_point, uint32_t first, uint32_t last) {
  return code_point >= first && code_point <= last;
}

bool is_control_or_direction(uint32_t code_point) {
  return code_point < 0x20 || within(code_point, 0x7F, 0x9F) || within(code_point, 0x202A, 0x202E) ||
         within(code_point, 0x2066, 0x2069);
}

}  // namespace

int terminal_shown(const char* text, char* shown, int shown_size) {
  if (shown_size <= 0) return 0;
  int length = 0;
  while (*text != '\0') {
    bool as_is;
    const int bytes = terminal_character(text, &as_is);
    const int stored = as_is ? bytes : 1;
    // A character goes in whole or not at all: with shown_size 4, "ab" and a two-byte letter stop
    // at "ab", since 2 + 2 > 3.
    if (length + stored > shown_size - 1) break;
    for (int i = 0; i < stored; ++i) shown[length + i] = as_is ? text[i] : '?';
    length += stored;
    text += bytes;
  }
  shown[length] = '\0';
  return length;
}

int terminal_character(const char* text, bool* shown_as_is) {
  uint32_t code_point = 0;
  const int length = utf8_sequence(text, &code_point);
  if (length == 0) {   // a byte on its own: a C1 control in an 8-bit terminal's reading
    const auto byte = static_cast<unsigned char>(text[0]);
    *shown_as_is = !within(byte, 0x80, 0x9F);
    return 1;
  }
  *shown_as_is = !is_control_or_direction(code_point);
  return length;
}
