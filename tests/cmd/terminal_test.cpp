// How a name is shown on a terminal: every character a terminal would obey becomes one '?',
// as a UTF-8 terminal and as one of an 8-bit character set read the bytes.
#include <gtest/gtest.h>

#include <string>

#include "terminal.h"

namespace {

// The extra byte leaves room for a terminating null, and the returned length then cuts the text to
// what was written. No expected text is longer than its name, since a replaced character becomes a
// single '?'.
std::string shown(const std::string& name, TerminalReading reading) {
  std::string text(name.size() + 1, '\0');
  text.resize(static_cast<size_t>(
      terminal_shown(name.c_str(), reading, &text[0], static_cast<int>(text.size()))));
  return text;
}

// Literals are split after some escapes, as in "\x9B" "2J", because a hex escape takes every hex
// digit that follows and would swallow the 2. The names are built from plain literals, so none can
// hold a null byte.
struct ShownCase {
  const char* what;
  std::string name;
  std::string on_utf8_terminal;
  std::string on_eight_bit_terminal;
};

// On an 8-bit terminal each byte counts for itself, and 0x80 to 0x9F are controls. U+202E, the
// bytes E2 80 AE, thus shows as one '?' in UTF-8, but as E2, '?', AE there. Printable characters
// suffer as well: the euro sign E2 82 AC loses its middle byte.
TEST(TerminalRule, ShowsEveryCharacterATerminalWouldObeyAsOneQuestionMark) {
  // Bytes that form no valid UTF-8 sequence are judged singly even on a UTF-8 terminal: in C0 9B,
  // the overlong form of ESC, C0 stays and 9B becomes '?'.
  const ShownCase cases[] = {
      {"plain ASCII", "LETTER.DOC", "LETTER.DOC", "LETTER.DOC"},
      {"C0 controls and DEL", "a\x1b[2J\x07\x7f" "b", "a?[2J??b", "a?[2J??b"},
      {"U+009B, CSI, in UTF-8", "x\xC2\x9B" "2J", "x?2J", "x\xC2?2J"},
      {"U+0080 and U+009F", "\xC2\x80\xC2\x9F", "??", "\xC2?\xC2?"},
      {"a raw 0x9B, CSI of an 8-bit terminal", "x\x9B" "2J", "x?2J", "x?2J"},
      {"raw 0x80 to 0x9F after a broken sequence", "\xE2\x80" "x\xC3", "\xE2?x\xC3", "\xE2?x\xC3"},
      {"U+00DB, whose second byte is CSI to an 8-bit terminal", "\xC3\x9B", "\xC3\x9B", "\xC3?"},
      {"U+061B, the same in another lead", "\xD8\x9B", "\xD8\x9B", "\xD8?"},
      {"U+202E, the right-to-left override", "abc\xE2\x80\xAE" "fdp.exe", "abc?fdp.exe", "abc\xE2?\xAE" "fdp.exe"},
      {"U+202A to U+202D", "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", "????",
       "\xE2?\xAA\xE2?\xAB\xE2?\xAC\xE2?\xAD"},
      {"U+2066 to U+2069, the isolates", "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "????",
       "\xE2?\xA6\xE2?\xA7\xE2?\xA8\xE2?\xA9"},
      {"U+061C, U+200E and U+200F, the bidirectional marks", "a\xD8\x9C" "b\xE2\x80\x8E" "c\xE2\x80\x8F",
       "a?b?c?", "a\xD8?b\xE2??c\xE2??"},
      {"U+2028 and U+2029, the line and paragraph separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9", "a?b?",
       "a\xE2?\xA8" "b\xE2?\xA9"},
      {"printable letters outside ASCII", "\xC3\xA9t\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       "\xC3\xA9t\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9t\xC3\xA9\xE2?\xAC\xF0???"},
      {"U+00A0 and Latin-1 bytes above 0x9F", "\xC2\xA0\xE9\xFF", "\xC2\xA0\xE9\xFF", "\xC2\xA0\xE9\xFF"},
      {"a long form of ESC is no sequence", "\xC0\x9B\xE0\x80\x9B", "\xC0?\xE0??", "\xC0?\xE0??"},
      {"neighbours of the marks and overrides", "\xE2\x80\x8D\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
       "\xE2\x80\x8D\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
       "\xE2??\xE2?\xA7\xE2?\xAF\xE2?\xA5\xE2?\xAA"},
  };
  // Each name goes through both readings, so a rule meant for one that leaks into the other fails
  // here.
  for (const auto& c : cases) {
    EXPECT_EQ(shown(c.name, TerminalReading::utf8), c.on_utf8_terminal) << c.what;
    EXPECT_EQ(shown(c.name, TerminalReading::eight_bit), c.on_eight_bit_terminal) << c.what;
  }
}

}  // namespace
