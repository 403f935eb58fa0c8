#include "wildcard.h"

#include <string.h>

#include "letters.h"
#include "utf8.h"

namespace {

// Bytes of the character at s: a well-formed UTF-8 sequence counts as one character,
// any other byte as one character of its own.
int character_length(const char* s) {
  if (static_cast<unsigned char>(s[0]) < 0x80) return 1;   // ASCII, the common case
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
    return fold_letter_case(*a) == fold_letter_case(*b);   // two ASCII characters, as most are
  const int length = character_length(a);
  if (character_length(b) != length) return false;
  for (int i = 0; i < length; ++i)
    if (fold_letter_case(a[i]) != fold_letter_case(b[i])) return false;
  return true;
}

bool has_star(const char* pattern) {
  for (; *pattern != '\0'; ++pattern)
    if (*pattern == '*') return true;
  return false;
}

int character_count(const char* s) {
  int count = 0;
  for (; *s != '\0'; s += character_length(s)) ++count;
  return count;
}

// Matches one character of name against the pattern's character, '?' or the same one,
// and steps both past it; false when they do not match.
bool match_character(const char** pattern, const char** name) {
  if (**pattern == '?') {
    ++*pattern;
    *name += character_length(*name);
    return true;
  }
  if (**pattern == '\0' || !same_character(*pattern, *name)) return false;
  const int length = character_length(*name);
  *pattern += length;
  *name += length;
  return true;
}

// A pattern without a star against the whole of name.
bool matches_exactly(const char* pattern, const char* name) {
  while (*name != '\0')
    if (!match_character(&pattern, &name)) return false;
  return *pattern == '\0';
}

// Where the last count characters of name begin, stepping back over ASCII bytes: each is a
// character of its own, which no UTF-8 sequence before it reaches into. nullptr where a
// byte outside ASCII comes first; name itself where name holds fewer characters.
const char* start_of_ascii_tail(const char* name, int count) {
  const char* start = name + strlen(name);
  for (; count > 0 && start != name; --count, --start)
    if (static_cast<unsigned char>(start[-1]) >= 0x80) return nullptr;
  return count == 0 ? start : name;
}

// What follows the last star stands for as many characters as it holds, so the star takes
// all of the name but those last ones: one place to try instead of every one.
bool matches_after_last_star(const char* rest, const char* name) {
  const int rest_characters = character_count(rest);
  const char* tail = start_of_ascii_tail(name, rest_characters);
  if (tail == nullptr) {
    int name_characters = character_count(name);
    if (name_characters < rest_characters) return false;
    for (tail = name; name_characters > rest_characters; --name_characters) tail += character_length(tail);
  }
  return matches_exactly(rest, tail);
}

}  // namespace

// Backtracks to the most recent '*' only: an earlier star never needs to take more,
// because the later one can take whatever the earlier one would have.
bool wildcard_matches(const char* pattern, const char* name) {
  const char* resume_pattern = nullptr;
  const char* resume_name = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      ++pattern;
      if (!has_star(pattern)) return matches_after_last_star(pattern, name);
      resume_pattern = pattern;
      resume_name = name;
      continue;
    }
    if (match_character(&pattern, &name)) continue;
    if (resume_pattern == nullptr) return false;
    resume_name += character_length(resume_name);
    pattern = resume_pattern;
    name = resume_name;
  }
  return matches_empty_rest(pattern);
}
