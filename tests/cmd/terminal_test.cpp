// How a name is shown on a terminal: every character a terminal would obey becomes one '?'.
#include <gtest/gtest.h>

#include <string>

#include "terminal.h"

namespace {

std::string shown(const std::string& name) {
  std::string text(name.size() + 1, '\0');
  text.resize(static_cast<size_t>(terminal_shown(name.c_str(), &text[0], static_cast<int>(text.size()))));
  return text;
}

struct ShownCase {
  const char* what;
  std::string name;
  std::string on_terminal;
};

TEST(TerminalRule, ShowsEveryCharacterATerminalWouldObeyAsOneQuestionMark) {
  const ShownCase cases[] = {
      {"plain ASCII", "LETTER.DOC", "LETTER.DOC"},
      {"C0 controls and DEL", "a\x1b[2J\x07\x7f" "b", "a?[2J??b"},
      {"U+009B, CSI, in UTF-8", "x\xC2\x9B" "2J", "x?2J"},
      {"U+0080 and U+009F", "\xC2\x80\xC2\x9F", "??"},
      {"a raw 0x9B, CSI of an 8-bit terminal", "x\x9B" "2J", "x?2J"},
      {"raw 0x80 to 0x9F after a broken sequence", "\xE2\x80" "x\xC3", "\xE2?x\xC3"},
      {"U+202E, the right-to-left override", "abc\xE2\x80\xAE" "fdp.exe", "abc?fdp.exe"},
      {"U+202A to U+202D", "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", "????"},
      {"U+2066 to U+2069, the isolates", "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "????"},
      {"printable letters outside ASCII", "\xC3\xA9t\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9t\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"U+00A0 and Latin-1 bytes above 0x9F", "\xC2\xA0\xE9\xFF", "\xC2\xA0\xE9\xFF"},
      {"a long form of ESC is no sequence", "\xC0\x9B\xE0\x80\x9B", "\xC0?\xE0??"},
      {"neighbours of the overrides", "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
       "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(c.name), c.on_terminal) << c.what;
}

}  // namespace
