/*
 * Judges a name byte by byte, and matches it against the pattern only when it passes.
 */
#include "os2names.h"

#include "wildcard.h"

namespace {

bool is_inexpressible(unsigned char c) {
  switch (c) {
    case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
      return true;
    default:
      // Bytes from 0x80 up pass, as in UTF-8 names; in a signed char they would be negative and
      // count as below 32.
      return c < 32 || c == 127;
  }
}

}  // namespace

bool os2_listable_name(const char* name) {
  if (name[0] == '.' || name[0] == '\0') return false;
  for (const char* c = name; *c != '\0'; ++c)
    if (is_inexpressible(static_cast<unsigned char>(*c))) return false;
  return true;
}

bool os2_dir_lists(const char* pattern, const char* name) {
  return os2_listable_name(name) && (pattern[0] == '\0' || wildcard_matches(pattern, name));
}
