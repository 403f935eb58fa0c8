/*
 * Checks wildcard_matches against one table of patterns and names, with the verdict expected for
 * each pair. A single test walks the whole table and reports the pattern and name of every pair
 * that fails.
 */
#include <gtest/gtest.h>

#include "wildcard.h"

namespace {

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

// The pattern must cover the whole name, so x.y does not take x.y.z. A final .* also accepts the
// end of the name: *a.* takes ba, but not ab, where a b follows the a.
const MatchCase match_cases[] = {
    {"*", "anything", true},
    {"*.*", "README", true},  // every name, even one without a dot
    {"*.*", "a.b", true},
    {"*.*", "trailing.", true},
    {"*.doc", "LETTER.DOC", true},
    {"*.DOC", "letter.doc", true},
    {"MiXeD.TxT", "mixed.txt", true},
    {"*.doc", "letter.docx", false},
    {"*.doc", "doc", false},
    {"*.d", "notes.doc", false},
    {"?", "a", true},
    {"?", "ab", false},
    {"??", "a", false},
    {"a?c", "abc", true},
    {"a?c", "ac", false},
    {"?.txt", "\xC3\xA9.txt", true},  // one UTF-8 character is one '?'
    {"??.txt", "\xC3\xA9.txt", false},
    {"*?.txt", "\xC3\xA9.txt", true},
    {"*ana", "banana", true},  // the star has to give back what it took
    {"*an*an*", "banana", true},
    {"*b", "banana", false},
    {"a*b*c", "aXbYc", true},
    {"a*b*c", "aXcYb", false},
    {"README.*", "README", true},
    {"README.*", "readme.md", true},
    {"README.*", "READMEX", false},
    {"*a.*", "ab", false},
    {"*a.*", "ba", true},
    {"*.", "a.b", false},
    {"*.", "a.", true},
    {"*.tar.*", "x.TAR.gz", true},
    {"x.y", "x.y.z", false},
};

TEST(Wildcard, MatchesUnderOs2Rules) {
  for (const auto& c : match_cases)
    EXPECT_EQ(wildcard_matches(c.pattern, c.name), c.matches)
        << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
}

}  // namespace
