/*
 * Filters text for a terminal one character at a time: terminal_character measures and judges
 * each, and terminal_shown copies it or puts '?' in its place.
 */
#include "terminal.h"

#include "utf8.h"

namespace {

bool in_range(uint32_t code_point, uint32_t first, uint32_t last) {
  return code_point >= first && code_point <= last;
}

bool is_control(uint32_t code_point) {
  return code_point < 0x20 || in_range(code_point, 0x7F, 0x9F);
}

bool is_direction_or_line_break(uint32_t code_point) {
  return code_point == 0x061C || code_point == 0x200E || code_point == 0x200F ||
         code_point == 0x2028 || code_point == 0x2029 || in_range(code_point, 0x202A, 0x202E) ||
         in_range(code_point, 0x2066, 0x2069);
}

}  // namespace

int terminal_shown(const char* text, TerminalReading reading, char* shown, int shown_size) {
  if (shown_size <= 0) return 0;
  int length = 0;
  while (*text != '\0') {
    bool as_is;
    const int bytes = terminal_character(text, reading, &as_is);
    const int stored = as_is ? bytes : 1;
    // One byte stays free for the terminator: with shown_size 4, "ab" before a three-byte
    // character stops at 2 + 3 > 3.
    if (length + stored > shown_size - 1) break;
    for (int i = 0; i < stored; ++i) shown[length + i] = as_is ? text[i] : '?';
    length += stored;
    text += bytes;
  }
  shown[length] = '\0';
  return length;
}

int terminal_character(const char* text, TerminalReading reading, bool* shown_as_is) {
  uint32_t code_point = 0;
  // An 8-bit reading takes the single-byte branch too: E2 80 AE (U+202E) is one '?' in UTF-8, but
  // there only its 80 is replaced.
  const int length = reading == TerminalReading::utf8 ? utf8_sequence(text, &code_point) : 0;
  if (length == 0) {   // a byte on its own: 0x80 to 0x9F are C1 controls in an 8-bit reading
    *shown_as_is = !is_control(static_cast<unsigned char>(text[0]));
    // Never 0, so the loop in terminal_shown moves past a malformed byte.
    return 1;
  }
  *shown_as_is = !is_control(code_point) && !is_direction_or_line_break(code_point);
  return length;
}
