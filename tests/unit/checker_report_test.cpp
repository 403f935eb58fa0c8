// The checker's report over a fake platform and a zone of the test's own, for what a real
// run cannot reach: a stamp that has no date, a zone that fails a conversion, and the page
// pause, which asks for its key only once the page is out.
#include <gtest/gtest.h>
#include <time.h>

#include <string>
#include <vector>

#include "buffer_limits.h"
#include "console.h"
#include "fake_platform.h"
#include "listing.h"
#include "localtime.h"
#include "report.h"

namespace {
bool zone_fails = false;
bool conversion_failed = false;
}  // namespace

// The zone of these tests is UTC; a failing one converts nothing, and says so once asked.
bool calendar_to_local(int32_t calendar_seconds, LocalTime* local) {
  if (calendar_seconds == no_calendar_seconds) return false;
  if (zone_fails) {
    conversion_failed = true;
    return false;
  }
  const time_t moment = calendar_seconds;
  tm parts{};
  gmtime_r(&moment, &parts);
  *local = {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
            parts.tm_min,         parts.tm_sec,       parts.tm_wday};
  return true;
}

bool local_conversion_failed() {
  const bool failed = conversion_failed;
  conversion_failed = false;
  return failed;
}

namespace {

constexpr int32_t moment = 1000000000;   // Sun Sep  9 01:46:40 2001 UTC

char command_buffer[command_buffer_size(name_pattern_max)];

constexpr Listing checker_listing() {
  Listing listing = {};
  listing.program_name = "datechk2";
  listing.path_prefix = "D\\";
  listing.name_pattern = "*";
  listing.listing_name = "__LSTWRK.DOC";
  listing.command_buffer = command_buffer;
  listing.command_size = sizeof command_buffer;
  listing.steps = {print_checker_failure, check_entry};
  return listing;
}

const Listing listing = checker_listing();

std::string date_line(const char* label, const char* date_text) {
  return std::string("   ") + label + ":   " + date_text;   // 25 characters in a field of 26
}

std::string blank_date_line(const char* label) {
  return std::string("   ") + label + ":  " + std::string(26, ' ') + "\n";
}

std::string entry_head(const char* name) {
  return "Filespec:  " + (name + std::string(30 - std::string(name).size(), ' ')) + "\n";
}

// One run's report, entry by entry: the verdict's line comes before the first entry only,
// and every fourth entry fills a page (five lines each), whose pause is out before its key
// is asked for. The report is the run's own state, so the run is one test.
TEST(Report, EntriesWithoutDatesAndThePagePause) {
  reset_fake();
  fake().stamps["D\\NODATE"] = {moment, moment + 4, no_calendar_seconds};
  fake().stamps["D\\UNCONVERTED"] = {moment, moment + 2, moment + 4};
  for (const char* name : {"C", "D", "E"})
    fake().stamps[std::string("D\\") + name] = {moment, moment + 2, moment + 4};

  // A stamp with no date (a volume that keeps no creation stamp) is a blank line, no error.
  check_entry(listing, "NODATE", false);
  con_flush();
  EXPECT_EQ(fake().output, "\n***  Date Discrepancies EXIST!  ***\n\n" + entry_head("NODATE") +
                               date_line("Date1", "Sun Sep  9 01:46:40 2001\n") +
                               blank_date_line("Date2") +
                               date_line("Date3", "Sun Sep  9 01:46:44 2001\n") + "\n");
  EXPECT_EQ(fake().error_output, "");

  // A date the zone fails to convert is blank too, and a line on standard error says so,
  // once the entry it belongs to is out.
  fake().output.clear();
  zone_fails = true;
  check_entry(listing, "UNCONVERTED", false);
  zone_fails = false;
  EXPECT_EQ(fake().output, entry_head("UNCONVERTED") + blank_date_line("Date1") +
                               blank_date_line("Date2") + blank_date_line("Date3") + "\n");
  EXPECT_EQ(fake().error_output,
            "datechk2: a date of the entry above cannot be converted to local time\n");

  // The fourth entry fills the page: the pause is out when the key is asked for.
  fake().output.clear();
  check_entry(listing, "C", false);
  EXPECT_TRUE(fake().output_at_key_reads.empty());
  check_entry(listing, "D", false);
  const std::string page_end = entry_head("D") + date_line("Date1", "Sun Sep  9 01:46:40 2001\n") +
                               date_line("Date2", "Sun Sep  9 01:46:44 2001\n") +
                               date_line("Date3", "Sun Sep  9 01:46:42 2001\n") + "\n" +
                               "\nPress any key to continue ... ";
  ASSERT_EQ(fake().output_at_key_reads.size(), 1u);
  const std::string& at_key = fake().output_at_key_reads[0];
  ASSERT_GE(at_key.size(), page_end.size());
  EXPECT_EQ(at_key.substr(at_key.size() - page_end.size()), page_end);

  // The next page starts on a line of its own and counts afresh.
  fake().output.clear();
  check_entry(listing, "E", false);
  con_flush();
  EXPECT_EQ(fake().output.substr(0, 1 + entry_head("E").size()), "\n" + entry_head("E"));
  EXPECT_EQ(fake().output_at_key_reads.size(), 1u);
}

}  // namespace
