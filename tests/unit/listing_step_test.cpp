// The listing step over a fake platform: the command it composes, the screen, the
// failure paths, and the read loop over listing files of chosen bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.h"
#include "fake_platform.h"
#include "intake.h"
#include "buffer_limits.h"
#include "host_naming.h"
#include "listing.h"

namespace {

struct Entry {
  std::string name;
  bool cut;
  bool operator==(const Entry& other) const { return name == other.name && cut == other.cut; }
};

std::vector<Entry> entries;
std::vector<std::string> failures;

// Forms the entry's full path, as a tool's per-entry step does, so that a test sees what
// that leaves of the command.
void record_entry(const Listing& listing, const char* name, bool cut) {
  entries.push_back({name, cut});
  form_full_path(listing, name);
}
void record_failure(const Listing&, const char* command) { failures.push_back(command); }

char command_buffer[command_buffer_size(name_pattern_max)];

bool run(const char* prefix, const char* pattern) {
  entries.clear();
  failures.clear();
  Listing listing = {};
  listing.program_name = "datechk2";
  listing.path_prefix = prefix;
  listing.name_pattern = pattern;
  listing.listing_name = "__LSTWRK.DOC";
  listing.command_buffer = command_buffer;
  listing.command_size = sizeof command_buffer;
  listing.steps = {record_failure, record_entry};
  return run_listing(listing);
}

class ListingTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_fake(); }
};

TEST_F(ListingTest, ComposesTheCommandAndDeletesTheListingFile) {
  run("C:\\DATA\\", "OLD?.TXT");
  ASSERT_EQ(fake().commands_run, std::vector<std::string>{"DIR /b C:\\DATA\\OLD?.TXT > __LSTWRK.DOC"});
  EXPECT_TRUE(failures.empty());
  EXPECT_TRUE(fake().listing_closed);
  EXPECT_EQ(fake().deleted, std::vector<std::string>{"__LSTWRK.DOC"});
}

TEST_F(ListingTest, QuotesAFileSpecificationWithBlanks) {
  run("My Docs\\", "*.DOC");
  EXPECT_EQ(fake().commands_run, std::vector<std::string>{"DIR /b \"My Docs\\*.DOC\" > __LSTWRK.DOC"});
}

// The command at every limit and one past it, in a buffer with a guard behind it: the
// longest path prefix (path_prefix_max characters and the backslash intake appends), the
// longest pattern and the longest listing name, each piece at its limit or one past it,
// with the quotes that a blank brings and without. The cleaner's and the checker's
// buffers (138 and 156 bytes) hold the quoted command to their last byte; without the
// quotes a buffer two bytes smaller does. At the limits the command fills the buffer and
// runs, byte for byte; one past any of them it is refused, not run, with its reason, and no
// byte lands past the buffer.
TEST_F(ListingTest, CommandAtEveryLimitAndOnePast) {
  constexpr char guard = '#';
  constexpr std::size_t guard_bytes = 16;
  struct Piece { const char* what; int prefix_extra, pattern_extra, name_extra; };
  const Piece pieces[] = {{"all at their limits", 0, 0, 0},
                          {"the path prefix one past", 1, 0, 0},
                          {"the pattern one past", 0, 1, 0},
                          {"the listing name one past", 0, 0, 1}};
  for (int pattern_max : {12, name_pattern_max}) {
    for (bool blank : {false, true}) {
      for (const Piece& piece : pieces) {
        reset_fake();
        entries.clear();
        failures.clear();
        const std::string prefix = std::string(static_cast<std::size_t>(path_prefix_max + piece.prefix_extra), 'p') + "\\";
        std::string pattern(static_cast<std::size_t>(pattern_max + piece.pattern_extra), 'n');
        if (blank) pattern[0] = ' ';
        const std::string name(static_cast<std::size_t>(listing_name_length + piece.name_extra), 'L');
        const int size = command_buffer_size(pattern_max) - (blank ? 0 : 2);
        std::vector<char> buffer(static_cast<std::size_t>(size) + guard_bytes, guard);
        Listing listing = {};
        listing.program_name = "datechk2";
        listing.path_prefix = prefix.c_str();
        listing.name_pattern = pattern.c_str();
        listing.listing_name = name.c_str();
        listing.command_buffer = buffer.data();
        listing.command_size = size;
        listing.steps = {record_failure, record_entry};
        const bool listed = run_listing(listing);

        const std::string spec = prefix + pattern;
        const std::string command = "DIR /b " + (blank ? "\"" + spec + "\"" : spec) + " > " + name;
        const std::string what = std::string(piece.what) + ", pattern limit " +
                                 std::to_string(pattern_max) + (blank ? ", quoted" : "");
        const bool at_limits = piece.prefix_extra + piece.pattern_extra + piece.name_extra == 0;
        if (at_limits) {
          EXPECT_TRUE(listed) << what;
          EXPECT_EQ(command.size(), static_cast<std::size_t>(size - 1)) << what;
          EXPECT_EQ(fake().commands_run, std::vector<std::string>{command}) << what;
          EXPECT_EQ(fake().error_output, "") << what;
        } else {
          EXPECT_FALSE(listed) << what;
          EXPECT_TRUE(fake().commands_run.empty()) << what;
          EXPECT_EQ(fake().error_output, "datechk2: the listing command does not fit in " +
                                             std::to_string(size) + " bytes\n")
              << what;
          // The failure message shows as much of the command as fitted.
          EXPECT_EQ(failures.size(), 1u) << what;
          for (const std::string& shown : failures) EXPECT_EQ(shown, command.substr(0, shown.size())) << what;
        }
        EXPECT_EQ(fake().deleted, std::vector<std::string>{name}) << what;
        EXPECT_EQ(std::string(buffer.end() - guard_bytes, buffer.end()), std::string(guard_bytes, guard))
            << what << ": written past the buffer";
      }
    }
  }
}

TEST_F(ListingTest, RefusesChainPipeAndRedirection) {
  for (const char* pattern : {"a&b", "a|b", "a<b", "a>b"}) {
    reset_fake();
    EXPECT_FALSE(run("dir\\", pattern));
    EXPECT_EQ(fake().error_output,
              "datechk2: listing command not run: the pathspec or the pattern holds & | < or >\n");
    EXPECT_TRUE(fake().commands_run.empty()) << pattern;
    EXPECT_EQ(failures, std::vector<std::string>{std::string("DIR /b dir\\") + pattern + " > __LSTWRK.DOC"});
    EXPECT_EQ(fake().deleted, std::vector<std::string>{"__LSTWRK.DOC"});
  }
  reset_fake();
  run("a&b\\", "*");
  EXPECT_TRUE(fake().commands_run.empty());
  EXPECT_EQ(failures.size(), 1u);
}

// The reason goes to standard error after the failure message, one line, its controls
// shown as '?'; a platform that tells none gets a plain one.
TEST_F(ListingTest, FailedCommandOrUnopenableFileGivesTheFailureAndStillDeletes) {
  for (int32_t result : {1, -1, 99}) {
    reset_fake();
    fake().command_result = result;
    fake().failure_reason = "cmd ended with status 1\x1b[2J\n";
    fake().listing_bytes = "A.DOC\r\n";
    EXPECT_FALSE(run("x\\", "*"));
    EXPECT_EQ(failures, std::vector<std::string>{"DIR /b x\\* > __LSTWRK.DOC"});
    EXPECT_EQ(fake().error_output, "datechk2: cmd ended with status 1?[2J?\n");
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(fake().deleted, std::vector<std::string>{"__LSTWRK.DOC"});
  }
  reset_fake();
  fake().listing_opens = false;
  EXPECT_FALSE(run("x\\", "*"));
  EXPECT_EQ(failures.size(), 1u);
  EXPECT_EQ(fake().error_output, "datechk2: the listing failed\n");
  EXPECT_EQ(fake().deleted, std::vector<std::string>{"__LSTWRK.DOC"});
}

// Another run holds the current directory's lock: the step waits a second, says so once on
// standard error, then waits as long as it takes and lists as always, letting the lock go
// after the listing file is deleted. A lock that cannot be taken at all fails the step
// before anything runs, and the listing file, maybe another run's, is not deleted.
TEST_F(ListingTest, WaitsForTheCurrentDirectorysLockAndFailsWithoutIt) {
  fake().lock_results = {lock_busy, 0};
  fake().listing_bytes = "A.DOC\r\n";
  EXPECT_TRUE(run("x\\", "*"));
  EXPECT_EQ(fake().lock_waits, (std::vector<uint32_t>{1000, lock_wait_forever}));
  EXPECT_EQ(fake().error_output, "datechk2: waiting for another run in the current directory to end\n");
  EXPECT_EQ(entries, (std::vector<Entry>{{"A.DOC", false}}));
  EXPECT_EQ(fake().deleted, std::vector<std::string>{"__LSTWRK.DOC"});
  EXPECT_FALSE(fake().locked);

  reset_fake();
  fake().lock_results = {1};
  fake().failure_reason = "cannot lock the current directory: No locks available";
  EXPECT_FALSE(run("x\\", "*"));
  EXPECT_EQ(failures, std::vector<std::string>{"DIR /b x\\* > __LSTWRK.DOC"});
  EXPECT_EQ(fake().error_output, "datechk2: cannot lock the current directory: No locks available\n");
  EXPECT_TRUE(fake().commands_run.empty());
  EXPECT_TRUE(fake().deleted.empty());
  EXPECT_TRUE(entries.empty());
}

struct ReadCase {
  const char* what;
  std::string bytes;
  CtrlZRule rule;
  std::vector<Entry> expected;
};

// A piece of a line as the step hands it on: cut to the build's longest name, and untrusted
// when it was cut or is a later piece of its line.
Entry piece(const std::string& text, bool later = false) {
  const auto max = static_cast<std::size_t>(entry_name_max);
  return {text.substr(0, max), later || text.size() > max};
}

// The table holds for each build's limits: this file is also built with the DOS build's
// (8.3 names, reads of 79 characters), where the longer names below are cut.
TEST_F(ListingTest, ReadLoopTurnsListingBytesIntoEntryNames) {
  const auto os2 = CtrlZRule::last_byte_only;
  const auto dos = CtrlZRule::anywhere;
  const int read_max = read_limit - 1;   // the characters one read takes
  const std::string longest(entry_name_max, 'n');
  const std::string all_but_line_end(read_max - 1, 'a');
  const std::string whole_read(read_max, 'b');
  const std::string long_line = std::string(read_max, 'c') + "DEFGHIJKLMNOPQ";
  const std::vector<ReadCase> cases = {
      {"empty file", "", os2, {}},
      {"two names", "A.DOC\r\nB.DOC\r\n", os2, {{"A.DOC", false}, {"B.DOC", false}}},
      {"full 8.3 name", "ABCDEFGH.TXT\r\n", os2, {{"ABCDEFGH.TXT", false}}},
      {"13 characters", "ABCDEFGHI.TXT\r\n", os2, {piece("ABCDEFGHI.TXT")}},
      {"log names", "app-2026-11-01.log\r\naccess.log.1\r\n", os2,
       {piece("app-2026-11-01.log"), piece("access.log.1")}},
      {"the longest name", longest + "\r\n", os2, {{longest, false}}},
      {"blank line", "\r\nA\r\n", os2, {{"", false}, {"A", false}}},
      {"last line without line end", "A\r\nB", os2, {{"A", false}}},
      {"only line without line end", "LONELY", os2, {}},
      {"lone CR stays a character", "A\rB\r\n", os2, {{"A\rB", false}}},
      {"LF alone ends a line", "A\nB\r\n", os2, {{"A", false}, {"B", false}}},
      {"a NUL ends the name early", std::string("AB\0CD\r\nE\r\n", 10), os2, {{"AB", true}, {"E", false}}},
      {"all but the line end of a read, read whole", all_but_line_end + "\r\nC\r\n", os2,
       {piece(all_but_line_end), {"C", false}}},
      {"a whole read before CR LF: a second piece with the line end", whole_read + "\r\nC\r\n", os2,
       {piece(whole_read), {"", true}, {"C", false}}},
      {"long line in pieces", long_line + "\r\n", os2,
       {piece(long_line.substr(0, read_max)), piece("DEFGHIJKLMNOPQ", true)}},
      {"short tail of a long line is untrusted", std::string(read_max, 'c') + "TAIL\r\n", os2,
       {piece(std::string(read_max, 'c')), {"TAIL", true}}},
      {"OS/2: Ctrl-Z as last byte ends the data", "A\r\n\x1a", os2, {{"A", false}}},
      {"OS/2: Ctrl-Z elsewhere is a character", "A\x1a" "B\r\nC\r\n", os2, {{"A\x1a" "B", false}, {"C", false}}},
      {"OS/2: Ctrl-Z last after a name", "A\r\nB\x1a", os2, {{"A", false}}},
      {"DOS: Ctrl-Z in the middle ends the data", "A\r\nB\x1a" "C\r\nD\r\n", dos, {{"A", false}}},
      {"DOS: Ctrl-Z at a line start", "A\r\n\x1a" "B\r\n", dos, {{"A", false}}},
      {"DOS: Ctrl-Z last", "A\r\n\x1a", dos, {{"A", false}}},
  };
  for (const auto& c : cases) {
    for (unsigned chunk : {1u, 7u, 512u}) {
      reset_fake();
      fake().listing_bytes = c.bytes;
      fake().ctrl_z = c.rule;
      fake().read_chunk = chunk;
      run("d\\", "*");
      EXPECT_EQ(entries, c.expected) << c.what << " (reads of " << chunk << ")";
      EXPECT_TRUE(failures.empty()) << c.what;
    }
  }
}

// What was read before stays handed on; the rest of the listing is lost, and that is no
// end of the directory: the step failed, with the platform's reason. The failure message
// shows the command, not the piece of a line or the full path formed last.
TEST_F(ListingTest, FailingReadIsAFailedListing) {
  fake().listing_bytes = "A.DOC\r\nB.DOC\r\nC.DOC\r\n";
  fake().read_chunk = 1;
  fake().fail_read_at = 10;
  fake().failure_reason = "cannot read __LSTWRK.DOC: Input/output error";
  run("d\\", "*");
  EXPECT_EQ(entries, (std::vector<Entry>{{"A.DOC", false}}));
  EXPECT_EQ(failures, std::vector<std::string>{"DIR /b d\\* > __LSTWRK.DOC"});
  EXPECT_EQ(fake().error_output, "datechk2: cannot read __LSTWRK.DOC: Input/output error\n");
  EXPECT_TRUE(fake().listing_closed);
  EXPECT_EQ(fake().deleted, std::vector<std::string>{"__LSTWRK.DOC"});
}

// Our own lines name a path as the host does: each separator the host's, those the path
// prefix ends in written as one. Written here with '/', the host's separator in its place.
TEST_F(ListingTest, HostPathsForOurOwnLines) {
  struct Case { const char* prefix; const char* name; std::string path; } cases[] = {
      {"logs\\", "access.log.1", "logs/access.log.1"},
      {"logs/\\", "x.log", "logs/x.log"},
      {".\\", "x.log", "./x.log"},
      {"\\", "x.log", "/x.log"},
      {"/\\", "x.log", "/x.log"},
      {"/var/tmp\\app\\", "OLD1.TMP", "/var/tmp/app/OLD1.TMP"},
      {"a\\\\\\", "B", "a/B"},
      {"C:\\DOCS\\", "", "C:/DOCS/"},
  };
  for (auto& c : cases) {
    for (char& at : c.path)
      if (at == '/') at = host_separator;
    Listing listing = {};
    listing.path_prefix = c.prefix;
    EXPECT_EQ(form_host_path(listing, c.name), c.path) << c.prefix;
    EXPECT_EQ(form_full_path(listing, c.name), std::string(c.prefix) + c.name) << "the fixed texts' path";
  }
}

TEST(Intake, PathPrefixAndPatternCuts) {
  struct Case { std::string pathspec, prefix; } cases[] = {
      {"", "\\"},
      {"C:", "C:\\"},
      {"C:\\DOCS\\", "C:\\DOCS\\"},
      {"C:\\DOCS", "C:\\DOCS\\"},
      {"\\a\\b", "\\a\\b\\"},
      {"dir/", "dir/\\"},
      {".", ".\\"},
      {"\\", "\\"},
      {std::string(100, 'x') + "yyy", std::string(100, 'x') + "\\"},
      {std::string(99, 'x') + "\\yy", std::string(99, 'x') + "\\"},
  };
  for (const auto& c : cases) {
    char prefix[path_prefix_size];
    take_path_prefix(prefix, c.pathspec.c_str());
    EXPECT_EQ(prefix, c.prefix) << c.pathspec;
  }
  constexpr int checker_pattern_max = name_pattern_max, cleaner_pattern_max = 12;
  char checker[checker_pattern_max + 1], cleaner[cleaner_pattern_max + 1];
  take_name_pattern(checker, std::string(31, 'n').c_str(), checker_pattern_max);
  take_name_pattern(cleaner, "ABCDEFGHI.TXT", cleaner_pattern_max);
  EXPECT_EQ(checker, std::string(30, 'n'));
  EXPECT_EQ(cleaner, std::string("ABCDEFGHI.TX"));
}

TEST(Console, FormatsTheToolsConversions) {
  reset_fake();
  con_printf("[%s|%-6s|%6s|%d|%d|%u|%%]", "ab", "ab", "ab", int32_t{-2147483647 - 1},
             int32_t{0}, 4294967295u);
  beep(3);
  beep(0);
  beep(-1);
  con_printf("%-3s|%2s", "toolong", "toolong");
  con_flush();
  EXPECT_EQ(fake().output, "[ab|ab    |    ab|-2147483648|0|4294967295|%]\a\a\atoolong|toolong");
}

}  // namespace
