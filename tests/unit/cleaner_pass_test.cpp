// The cleaner's maxdays reading and its pass over a fake platform: the age test at
// its boundary, the skip rules, the counts, the names of the listing it takes, and the
// entries it must never delete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_platform.h"
#include "buffer_limits.h"
#include "listing.h"
#include "maxdays.h"
#include "console.h"
#include "pass.h"
#include "settings.h"

namespace {

const char os2_blanks[] = " \t\n\v\f\r";
const char dos_blanks[] = " \t";

TEST(MaxDays, Readings) {
  struct Case { const char* text; bool valid; int32_t days; } cases[] = {
      {"7", true, 7},          {"  7", true, 7},        {"+7", true, 7},
      {"7days", true, 7},      {"0", true, 0},          {"32767", true, 32767},
      {"99999", true, 99999},  {"\t\n\v\f\r 12", true, 12},
      {"2147483647", true, 2147483647},
      {"2147483648", true, 2147483647},
      {"99999999999999999999999999", true, 2147483647},
      {"-5", false, 0},        {"abc", false, 0},       {"", false, 0},
      {"+", false, 0},         {" - 5", false, 0},      {"+-5", false, 0},
      {"++5", false, 0},
  };
  for (const auto& c : cases) {
    int32_t days = -99;
    EXPECT_EQ(convert_maxdays(c.text, os2_blanks, &days), c.valid) << '"' << c.text << '"';
    if (c.valid) {
      EXPECT_EQ(days, c.days) << '"' << c.text << '"';
    }
  }
  int32_t days = 0;
  EXPECT_TRUE(convert_maxdays(" \t 9", dos_blanks, &days));
  EXPECT_EQ(days, 9);
  EXPECT_FALSE(convert_maxdays("\n9", dos_blanks, &days));
  EXPECT_FALSE(convert_maxdays("\r9", dos_blanks, &days));
}

char command_buffer[command_buffer_size(1)];   // sized for the pattern "*"

constexpr Listing cleaner_listing() {
  Listing listing = {};
  listing.program_name = "purgeold2";
  listing.path_prefix = "D\\";
  listing.name_pattern = "*";
  listing.listing_name = "__OLDWRK.DOC";
  listing.command_buffer = command_buffer;
  listing.command_size = sizeof command_buffer;
  listing.steps = {print_cleaner_failure, clean_entry};
  return listing;
}

const Listing listing = cleaner_listing();

class PassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_fake();
    cleaner_counts = {0, 0, 0};
  }
  static void stamp(const std::string& name, int32_t last_access) {
    fake().stamps["D\\" + name] = {last_access, 1000, 2000};
  }
};

constexpr int32_t now = 1700000000;

TEST_F(PassTest, AgeTestAtTheCutOff) {
  set_cutoff(7, now);
  const int32_t cutoff = now - 604800;
  stamp("EQUAL", cutoff);
  stamp("EARLIER", cutoff - 1);
  stamp("LATER", cutoff + 1);
  for (const char* name : {"EQUAL", "EARLIER", "LATER"}) clean_entry(listing, name, false);
  EXPECT_EQ(fake().deleted, std::vector<std::string>{"D\\EARLIER"});
  EXPECT_EQ(cleaner_counts.requested, 3);
  EXPECT_EQ(cleaner_counts.accessed, 3);
  EXPECT_EQ(cleaner_counts.deleted, 1);
  EXPECT_EQ(fake().output, "");
}

// Stamps step by two seconds: a run started at an odd second takes the even second before
// as its start, so a file written in that same step is never older than the cut-off.
TEST_F(PassTest, CutOffIsRoundedDownToTheStampsStep) {
  const int32_t odd_now = now + 1;
  set_cutoff(0, odd_now);
  stamp("SAMESTEP", now);        // written during the run's first two-second step
  stamp("STEPBEFORE", now - 2);
  for (const char* name : {"SAMESTEP", "STEPBEFORE"}) clean_entry(listing, name, false);
  EXPECT_EQ(fake().deleted, std::vector<std::string>{"D\\STEPBEFORE"});
  set_cutoff(7, no_calendar_seconds);   // a clock that cannot be read: nothing is old
  clean_entry(listing, "SAMESTEP", false);
  EXPECT_EQ(fake().deleted.size(), 1u);
}

TEST_F(PassTest, ZeroDaysAndTheLargestAndBeyond) {
  set_cutoff(0, now);
  stamp("BEFORE", now - 1);
  stamp("NOW", now);
  clean_entry(listing, "BEFORE", false);
  clean_entry(listing, "NOW", false);
  EXPECT_EQ(fake().deleted, std::vector<std::string>{"D\\BEFORE"});

  // 32767 days back is before 1970; saturated maxdays reach further still, without wrap.
  for (int32_t days : {32767, 2147483647}) {
    reset_fake();
    set_cutoff(days, now);
    stamp("EPOCH", 0);
    clean_entry(listing, "EPOCH", false);
    EXPECT_TRUE(fake().deleted.empty()) << days;
  }
}

TEST_F(PassTest, StampThatCannotBeExpressedIsNeverOld) {
  set_cutoff(0, 2000000000);
  stamp("LATE", -1);
  clean_entry(listing, "LATE", false);
  EXPECT_TRUE(fake().deleted.empty());
  EXPECT_EQ(cleaner_counts.accessed, 1);
  EXPECT_EQ(cleaner_counts.deleted, 0);
}

TEST_F(PassTest, SkipsTheListingFileAndBlankLinesOnly) {
  set_cutoff(0, now);
  stamp("__OLDWRK.DOC", 0);
  stamp("__oldwrk.doc", 0);
  clean_entry(listing, "__OLDWRK.DOC", false);
  clean_entry(listing, "", false);
  EXPECT_EQ(cleaner_counts.requested, 0);
  EXPECT_TRUE(fake().stamps_read.empty());
  clean_entry(listing, "__oldwrk.doc", false);
  EXPECT_EQ(cleaner_counts.requested, 1);
  EXPECT_EQ(fake().deleted, std::vector<std::string>{"D\\__oldwrk.doc"});
  EXPECT_EQ(fake().output, "");
}

TEST_F(PassTest, UnreadableEntryBeepsTwiceAndCountsAsRequestedOnly) {
  set_cutoff(0, now);
  clean_entry(listing, "GONE.TXT", false);
  EXPECT_EQ(fake().output, "");  // buffered until the summary
  print_summary();
  con_flush();
  EXPECT_EQ(fake().output,
            "\a\aError accessing \"D\\GONE.TXT\"\n"
            "\nSUMMATION:\n\n"
            "     1 documents requested\n"
            "     0 documents accessed\n"
            "     0 documents deleted\n");
}

TEST_F(PassTest, CutNameIsNeverReadNorDeleted) {
  set_cutoff(0, now);
  stamp("LONGFILENAME", 0);  // what the first 12 characters of a longer name happen to name
  clean_entry(listing, "LONGFILENAME", true);
  EXPECT_TRUE(fake().stamps_read.empty());
  EXPECT_TRUE(fake().deleted.empty());
  EXPECT_EQ(cleaner_counts.requested, 1);
  EXPECT_EQ(cleaner_counts.accessed, 0);
  con_flush();
  EXPECT_EQ(fake().output, "\a\aError accessing \"D\\LONGFILENAME\"\n");
}

// The listing file may hold names that the interpreter would not list for the pattern
// (another cleaner's run writing the same file, a DIR that also matches short aliases):
// the pass takes none of them, nor a cut name, as the name of a file to read or delete.
TEST_F(PassTest, ListedNamesThePatternDoesNotListAreNeverReadNorDeleted) {
  set_cutoff(0, now);
  const std::string cut(entry_name_max, 'L');   // what a line longer than any name leaves
  for (const std::string& name : {std::string("OLD.TXT"), std::string("old.txt"),
                                  std::string("OLD.DOC"), cut})
    stamp(name.c_str(), 0);
  fake().listing_bytes = "OLD.TXT\r\nOLD.DOC\r\nold.txt\r\n" + cut + "LL.TXT\r\n";
  Listing text_files = cleaner_listing();
  text_files.name_pattern = "*.TXT";
  text_files.steps.per_entry = clean_listed_entry;
  ASSERT_TRUE(run_listing(text_files));
  report_deletions(text_files, true);
  EXPECT_EQ(fake().stamps_read, (std::vector<std::string>{"D\\OLD.TXT", "D\\old.txt"}));
  EXPECT_EQ(fake().deleted,
            (std::vector<std::string>{"D\\OLD.TXT", "D\\old.txt", "__OLDWRK.DOC"}));
  EXPECT_EQ(cleaner_counts.requested, 5);
  EXPECT_EQ(cleaner_counts.accessed, 2);
  EXPECT_EQ(cleaner_counts.deleted, 2);
  con_flush();
  EXPECT_EQ(fake().output,
            "\a\aError accessing \"D\\OLD.DOC\"\n"
            "\a\aError accessing \"D\\" + cut + "\"\n"
            "\a\aError accessing \"D\\L.TXT\"\n");
}

// No test run can mount the root directory noatime: every way of naming it, '\' or '/',
// gives "/" in the warning, which comes once the directory is held and before the listing.
TEST_F(PassTest, TheRootOnANoatimeMountIsNamedSlash) {
  fake().records_access = false;
  fake().listing_bytes = "A\r\n";
  for (const char* prefix : {"\\", "/\\", "//\\", "\\\\"}) {
    SCOPED_TRACE(prefix);
    fake().error_output.clear();
    fake().commands_run.clear();
    Listing root = cleaner_listing();
    root.path_prefix = prefix;
    root.steps.directory_held = [](const Listing& held) {
      EXPECT_TRUE(fake().commands_run.empty());
      warn_if_access_unrecorded(held);
    };
    ASSERT_TRUE(run_listing(root));
    EXPECT_EQ(fake().held_directory, prefix);
    EXPECT_EQ(fake().error_output,
              "purgeold2: / is on a file system mounted noatime: last access is not recorded "
              "there, so files in use look old\n");
  }
}

}  // namespace
