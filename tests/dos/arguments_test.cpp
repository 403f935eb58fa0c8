/*
 * Checks how split_command_tail cuts a command tail into words. The split helpers call it with
 * buffers of the declared sizes, check the frame of the resulting vector and return the words
 * between for comparison.
 */
#include "arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The count includes the program name in slot 0, and a null pointer must follow the last word. The
// words are copied into strings because the text buffer ends with this call.
std::vector<std::string> split(const std::string& tail, int length) {
  char program_name[] = "PURGEOLD";
  char text[argument_text_size];
  char* vector[argument_vector_size];
  const int count = split_command_tail(tail.data(), length, program_name, text, vector);
  EXPECT_STREQ(vector[0], "PURGEOLD");
  EXPECT_EQ(vector[count], nullptr);
  return std::vector<std::string>(vector + 1, vector + count);
}

std::vector<std::string> split(const std::string& tail) {
  return split(tail, static_cast<int>(tail.size()));
}

using Words = std::vector<std::string>;

TEST(CommandTail, SplitsAtBlanksAndTabsOnly) {
  EXPECT_EQ(split(""), Words{});
  EXPECT_EQ(split("   \t "), Words{});
  EXPECT_EQ(split(" C:\\DOCS *.DOC 30"), (Words{"C:\\DOCS", "*.DOC", "30"}));
  EXPECT_EQ(split("\tA\t B  "), (Words{"A", "B"}));
  EXPECT_EQ(split(" A,B;C=D"), (Words{"A,B;C=D"}));
  EXPECT_EQ(split(" *.* ?.TXT"), (Words{"*.*", "?.TXT"}));   // no wildcard expansion
}

// Quotes are dropped and do not end a word: A"B C"D becomes AB CD. An empty pair still makes an
// empty word.
TEST(CommandTail, QuotedStretchIsPartOfOneWord) {
  EXPECT_EQ(split(" \"   7\""), (Words{"   7"}));
  EXPECT_EQ(split(" \"\" X"), (Words{"", "X"}));
  EXPECT_EQ(split(" A\"B C\"D E"), (Words{"AB CD", "E"}));
  EXPECT_EQ(split(" \"open to the end"), (Words{"open to the end"}));
  EXPECT_EQ(split(" \"\t\""), (Words{"\t"}));
}

TEST(CommandTail, EndsAtTheLengthOrAtCarriageReturn) {
  EXPECT_EQ(split(" A B\rC D"), (Words{"A", "B"}));
  EXPECT_EQ(split(" ABC DEF", 4), (Words{"ABC"}));
  // Never beyond the 127 bytes that the PSP holds.
  const std::string long_tail = " ABC " + std::string(200, 'Y');
  // The length claims 300 bytes where only 205 exist, so the limit must apply before reading.
  EXPECT_EQ(split(long_tail, 300), (Words{"ABC", std::string(received_tail_max - 5, 'Y')}));
}

TEST(CommandTail, FullTailOfOneLetterWordsFits) {
  std::string tail;
  for (int i = 0; i < argument_words_max; ++i) tail += i == 0 ? "X" : " X";
  ASSERT_EQ(tail.size(), static_cast<size_t>(received_tail_max));
  EXPECT_EQ(split(tail), Words(argument_words_max, "X"));
}

}  // namespace
