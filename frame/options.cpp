#include "options.h"

#include "text.h"

namespace {

constexpr char options_end[] = "--";

const Option* row_of(const char* word, const Option* table, int table_size) {
  for (int row = 0; row < table_size; ++row)
    if (text_equal(word, table[row].word)) return &table[row];
  return nullptr;
}

bool already_given(const Option& option) {
  return option.value != nullptr ? *option.value != nullptr : *option.given;
}

// Reads the option that argv[*at] names, and its value after it (*at then indexes the
// value), into the slots of its row.
OptionFault read_option(int argc, char* const* argv, int* at, const Option* table, int table_size) {
  const Option* option = row_of(argv[*at], table, table_size);
  if (option == nullptr) return OptionFault::unknown;
  if (already_given(*option)) return OptionFault::given_twice;
  if (option->value != nullptr) {
    if (*at + 1 == argc || argv[*at + 1][0] == '\0') return OptionFault::no_value;
    *option->value = argv[++*at];
  }
  if (option->given != nullptr) *option->given = true;
  return OptionFault::none;
}

}  // namespace

bool reads_as_option(const char* word) {
  return word[0] == '-' && word[1] == '-';
}

OptionsRead read_options(int argc, char* const* argv, const Option* table, int table_size) {
  OptionsRead read = {OptionFault::none, nullptr, 1, false};
  for (int& at = read.first_argument; at < argc && reads_as_option(argv[at]); ++at) {
    const char* word = argv[at];
    if (text_equal(word, options_end)) {
      read.ended_by_marker = true;
      ++at;
      break;
    }
    read.fault = read_option(argc, argv, &at, table, table_size);
    if (read.fault != OptionFault::none) {
      read.refused = word;
      break;
    }
  }
  return read;
}
