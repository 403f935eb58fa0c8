// The option grammar over a table that holds an option with a value, as a tool that
// added one would: the row is all it takes, and its word, its value and its faults are
// read as the flags' are. No tool of the frame has such an option yet (the runner's are
// tested through the runner), so it is reached here.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "options.h"

namespace {

struct Taken {
  bool dry_run = false;
  const char* hours = nullptr;
};

// Reads words, after a program's name, by the table; a value taken points into words.
OptionsRead read(std::vector<std::string>& words, Taken* taken) {
  const Option table[] = {
      flag_option("--dry-run", &taken->dry_run),
      value_option("--older-than-hours", &taken->hours),   // the one row a new option is
  };
  char program[] = "tool";
  std::vector<char*> argv = {program};
  for (std::string& word : words) argv.push_back(word.data());
  return read_options(static_cast<int>(argv.size()), argv.data(), table, std::size(table));
}

TEST(OptionGrammar, AnOptionWithAValueIsOneRow) {
  struct Case {
    std::vector<std::string> words;
    OptionFault fault;
    std::string refused, hours;
    int first_argument;
    bool dry_run;
  } cases[] = {
      {{"--older-than-hours", "12", "d"}, OptionFault::none, "", "12", 3, false},
      {{"--dry-run", "--older-than-hours", "--dry-run", "d"}, OptionFault::none, "", "--dry-run", 4, true},
      {{"--older-than-hours", "1", "--", "--dry-run"}, OptionFault::none, "", "1", 4, false},
      {{"--older-than-hours"}, OptionFault::no_value, "--older-than-hours", "", 1, false},
      {{"--older-than-hours", "", "d"}, OptionFault::no_value, "--older-than-hours", "", 1, false},
      {{"--older-than-hours", "1", "--older-than-hours", "2"}, OptionFault::given_twice,
       "--older-than-hours", "1", 3, false},
      {{"--older-than-hour", "1"}, OptionFault::unknown, "--older-than-hour", "", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    Taken taken;
    std::vector<std::string> words = c.words;
    const OptionsRead r = read(words, &taken);
    EXPECT_EQ(r.fault, c.fault);
    EXPECT_EQ(r.refused != nullptr ? r.refused : "", c.refused);
    EXPECT_EQ(taken.hours != nullptr ? taken.hours : "", c.hours);
    EXPECT_EQ(taken.dry_run, c.dry_run);
    if (c.fault == OptionFault::none) {
      EXPECT_EQ(r.first_argument, c.first_argument);
    }
  }
}

}  // namespace
