#include "wildcard.h"

#include "utf8.h"

namespace {

unsigned char fold(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

// Bytes of the character at s: a well-formed UTF-8 sequence counts as one character,
// any other byte as one character of its own.
int character_length(const char* s) {
  uint32_t code_point;
  const int length = utf8_sequence(s, &code_point);
  return length > 0 ? length : 1;
}

// What is left of the pattern when the name has ended: stars, then at most one "."
// with at least one star after it (an extension of any run, none included), so that
// "A*.*" matches "A" as "*.*" does.
bool matches_empty_rest(const char* pattern) {
  while (*pattern == '*') ++pattern;
  if (pattern[0] == '.' && pattern[1] == '*') ++pattern;
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

// The characters at a and b are one and the same, ASCII letter case ignored: a byte of a
// pattern never matches a part of a name's UTF-8 sequence, so that '*' and '?', which
// step by whole characters, always meet the name at a character's start.
bool same_character(const char* a, const char* b) {
  if (static_cast<unsigned char>(*a) < 0x80 && static_cast<unsigned char>(*b) < 0x80)
    return fold(*a) == fold(*b);   // two ASCII characters, the common case
  const int length = character_length(a);
  if (character_length(b) != length) return false;
  for (int i = 0; i < length; ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

}  // namespace

// Backtracks to the most recent '*' only: an earlier star never needs to take more,
// because the later one can take whatever the earlier one would have.
bool wildcard_matches(const char* pattern, const char* name) {
  const char* resume_pattern = nullptr;
  const char* resume_name = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      resume_pattern = ++pattern;
      resume_name = name;
    } else if (*pattern == '?') {
      ++pattern;
      name += character_length(name);
    } else if (*pattern != '\0' && same_character(pattern, name)) {
      const int length = character_length(name);
      pattern += length;
      name += length;
    } else if (resume_pattern != nullptr) {
      resume_name += character_length(resume_name);
      pattern = resume_pattern;
      name = resume_name;
    } else {
      return false;
    }
  }
  return matches_empty_rest(pattern);
}
