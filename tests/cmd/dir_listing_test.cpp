// What a listing holds and in which order, on real directories.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cmd_run.h"

namespace {

// A failed ASSERT leaves only this helper, so the test is marked as failed but its caller goes on.
// The parent directory must already exist, since mkdir makes one level.
void make_dir(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

// A directory of documents, a few other files, subdirectories and a hidden file.
class ListingTest : public ::testing::Test {
 protected:
  // Sub.doc is a directory that matches *.doc and must be listed like a file, while .hidden.doc
  // matches too and must stay out.
  void SetUp() override {
    for (const char* name : {"Alpha.DOC", "beta.doc", "Beta2.doc", "gamma.TXT", "README", "a",
                             "ab", "abc", "notes.d", "x.tar.doc", ".hidden.doc"})
      write_file(dir / name, "content");
    make_dir(dir / "Sub.doc");
    make_dir(dir / "keep");
    write_file(dir / "keep/inner.doc", "");
  }

  // Checks in expect_success do not stop the test, so the file is read and compared even after a
  // failed run.
  std::string listing(const std::string& filespec) {
    const RunResult run = run_listing(dir.path(), "DIR /b " + filespec + " > " + out / "LIST");
    expect_success(run);
    return read_file(out / "LIST");
  }

  TempDir dir;
  // Kept apart from dir because the listing file exists before the directory is read: inside dir,
  // LIST would show up in the results of "*".
  TempDir out;
};

struct PatternCase {
  const char* filespec;
  std::vector<std::string> names;
};

// Letter case is ignored, so "abc" comes before "Alpha.DOC" (B before L), and "beta.doc" before
// "Beta2.doc" because '.' sorts below '2'. It must stand above pattern_cases, which copies it
// during initialization.
const std::vector<std::string> every_entry = {"a",    "ab",      "abc",       "Alpha.DOC",
                                              "beta.doc", "Beta2.doc", "gamma.TXT", "keep",
                                              "notes.d",  "README",    "Sub.doc",   "x.tar.doc"};

const PatternCase pattern_cases[] = {
    {"*.doc", {"Alpha.DOC", "beta.doc", "Beta2.doc", "Sub.doc", "x.tar.doc"}},
    {"*.DOC", {"Alpha.DOC", "beta.doc", "Beta2.doc", "Sub.doc", "x.tar.doc"}},
    {"*.*", every_entry},
    {"*", every_entry},
    {"", every_entry},  // the directory alone: its last component is empty
    {"?", {"a"}},
    {"??", {"ab"}},
    {"A?C", {"abc"}},
    {"a*", {"a", "ab", "abc", "Alpha.DOC"}},
    {"README.*", {"README"}},
    {"*.d", {"notes.d"}},
    {"BETA.DOC", {"beta.doc"}},
    {"*.tar.*", {"x.tar.doc"}},
    {"*.zzz", {}},
};

TEST_F(ListingTest, PatternsSelectEntriesInNameOrder) {
  for (const auto& c : pattern_cases) {
    SCOPED_TRACE(c.filespec);
    EXPECT_EQ(listing(dir.path() + "/" + c.filespec), listing_of(c.names));
  }
}

TEST_F(ListingTest, DirectoryPartTakesEitherSeparator) {
  const std::string expected = listing_of({"inner.doc"});
  std::string backslashed = dir.path() + "\\keep\\*.doc";
  // Turns the slashes of the temporary directory's own path too, so the absolute path starts with
  // a backslash and holds no forward slash.
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  EXPECT_EQ(listing(backslashed), expected);
  EXPECT_EQ(listing(dir.path() + "/keep\\*.doc"), expected);
  EXPECT_EQ(listing(dir.path() + "/keep/"), expected);
}

TEST_F(ListingTest, NoMatchGivesEmptyFile) {
  EXPECT_EQ(listing(dir.path() + "\\*.none"), "");
  // Shows that the run left an empty file rather than none.
  EXPECT_TRUE(exists(out / "LIST"));
}

TEST(Listing, OrderIgnoresCaseThenTakesByteOrder) {
  TempDir dir;
  for (const char* name : {"b", "_z", "a_", "B", "aZ", "A1", "10", "9"}) write_file(dir / name, "");
  expect_success(run_listing(dir.path(), "DIR /b * > " + dir / "OUT"));
  // '_' lies between 'Z' and 'a' in ASCII, so "aZ" before "a_" shows that letters are compared in
  // upper case. "B" and "b" tie and fall back to byte order, and "10" precedes "9" because digits
  // compare as characters.
  EXPECT_EQ(read_file(dir / "OUT"), listing_of({"10", "9", "A1", "aZ", "a_", "B", "b", "OUT", "_z"}));
}

TEST(Listing, LeavesOutHiddenAndInexpressibleNames) {
  TempDir dir;
  for (const char* name : {".hidden", "ctl\x01", "tab\tname", "new\nline", "del\x7f", "esc\x1b",
                           "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", "a\\b"})
    write_file(dir / name, "");
  write_file(dir / "plain name", "");
  write_file(dir / "caf\xC3\xA9", "");
  TempDir out;
  expect_success(run_listing(dir.path(), "DIR /b * > " + out / "OUT"));
  EXPECT_EQ(read_file(out / "OUT"), listing_of({"caf\xC3\xA9", "plain name"}));
}

TEST(Listing, RelativeAndRootDirectories) {
  TempDir dir;
  make_dir(dir / "docs");
  write_file(dir / "docs/one.doc", "");
  write_file(dir / "top.doc", "");
  expect_success(run_listing(dir.path(), "DIR /b docs\\*.doc > OUT1"));
  EXPECT_EQ(read_file(dir / "OUT1"), listing_of({"one.doc"}));
  expect_success(run_listing(dir.path(), "DIR /b top.* > OUT2"));
  EXPECT_EQ(read_file(dir / "OUT2"), listing_of({"top.doc"}));
  // The leading backslash means the root of the file system, so this relies on /usr being the only
  // visible entry there that matches.
  expect_success(run_listing(dir.path(), "DIR /b \\US? > OUT3"));
  EXPECT_EQ(read_file(dir / "OUT3"), listing_of({"usr"}));
}

TEST(Listing, QuotedSpecificationWithBlanks) {
  TempDir dir;
  make_dir(dir / "my docs");
  write_file(dir / "my docs/a b.doc", "");
  write_file(dir / "my docs/c.txt", "");
  expect_success(run_listing(dir.path(), "DIR /b \"" + dir.path() + "\\my docs\\*.doc\" > OUT"));
  EXPECT_EQ(read_file(dir / "OUT"), listing_of({"a b.doc"}));
}

// The listing file exists before the directory is read, as after a shell redirection.
TEST(Listing, NamesItsOwnFileWhenItMatches) {
  TempDir dir;
  write_file(dir / "a.doc", "");
  // The old content is longer than the new listing, so any tail left from it would break the exact
  // comparison.
  write_file(dir / "__OLDWRK.DOC", "left over from an earlier run, longer than the new listing\r\n");
  expect_success(run_listing(dir.path(), "DIR /b *.DOC > __OLDWRK.DOC"));
  EXPECT_EQ(read_file(dir / "__OLDWRK.DOC"), listing_of({"a.doc", "__OLDWRK.DOC"}));

  TempDir fresh;
  expect_success(run_listing(fresh.path(), "DIR /b *.* > __LSTWRK.DOC"));
  EXPECT_EQ(read_file(fresh / "__LSTWRK.DOC"), listing_of({"__LSTWRK.DOC"}));
}

// Enough names to fill the write buffer several times, in alternating letter case.
TEST(Listing, ManyEntriesAllInOrder) {
  // Each line takes 15 bytes with CR LF, about 120,000 in all. Plain byte order would put every
  // 'F' name before the 'f' names; ignoring case keeps them in number order.
  constexpr int entry_count = 8000;
  TempDir dir;
  std::vector<std::string> names;
  for (int i = 0; i < entry_count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%cile%05d.dat", i % 2 ? 'F' : 'f', i);
    names.push_back(name);
    write_file(dir / name, "");
  }
  TempDir out;
  expect_success(run_listing(dir.path(), "DIR /b *.DAT > " + out / "OUT"));
  EXPECT_EQ(read_file(out / "OUT"), listing_of(names));
}

// Many names alike in their first bytes, many alike but for letter case: the names that a
// short prefix cannot order, in runs too long to be sorted one by one.
TEST(Listing, NamesAlikeForLongAreInOrder) {
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) {
    char name[64];
    // 7 and 300 share no factor, so each number from 0 to 299 comes up once, in scattered order: i
    // = 1 gives 007, i = 43 gives 001.
    std::snprintf(name, sizeof name, "%s report %03d%s", i % 3 ? "Quarterly" : "quarterly",
                  (i * 7) % 300, i % 2 ? ".doc" : "_v2.DOC");
    names.push_back(name);
  }
  for (const char* stem : {"abcdef", "abcdefghij.x", "abcdefghijklmnop"}) {
    for (int variant = 0; variant < 64; ++variant) {   // the first six letters in either case
      std::string name = stem;
      // Each set bit raises one letter: variant 5 (binary 101) makes "abcdef" into "AbCdef". The
      // 64 spellings are separate files only on a file system that tells case apart.
      for (int letter = 0; letter < 6; ++letter)
        if (variant & (1 << letter)) name[static_cast<std::size_t>(letter)] -= 'a' - 'A';
      names.push_back(name);
    }
  }
  TempDir dir;
  for (const std::string& name : names) write_file(dir / name, "");
  const auto folded = [](std::string name) {
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
  };
  // Names equal after folding are ordered by their raw bytes, "ABCDEF" before "abcdef". As no two
  // names are identical, the expected order is unique.
  std::sort(names.begin(), names.end(), [&folded](const std::string& a, const std::string& b) {
    const std::string fa = folded(a), fb = folded(b);
    return fa != fb ? fa < fb : a < b;
  });
  TempDir out;
  expect_success(run_listing(dir.path(), "DIR /b * > " + out / "OUT"));
  EXPECT_EQ(read_file(out / "OUT"), listing_of(names));
}

// Unlike a pattern without a match, which succeeds with an empty file, a missing directory or a
// plain file used as one must be refused.
TEST(Listing, UnreadableDirectoryIsAnError) {
  TempDir dir;
  write_file(dir / "plain", "");
  for (const char* filespec : {"missing\\*.doc", "missing\\", "plain\\*"}) {
    SCOPED_TRACE(filespec);
    expect_refusal(run_listing(dir.path(), std::string("DIR /b ") + filespec + " > OUT"));
  }
}

}  // namespace
