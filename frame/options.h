// The one grammar by which a command line's options are read, each tool's by its own table.
//
// A command line is its options, then its arguments. An option is a word that begins with
// "--" and stands in the tool's table, taken once, in any order: a flag stands alone; an
// option with a value takes the word after it whole as its value, whatever it begins with
// (an empty one is no value). The word "--" ends the options, and every word after it is
// an argument even when it begins with "-"; otherwise the first word that does not begin
// with "--" is the first argument. "-" and a word of one dash are arguments: no tool has
// short options.
//
// Free of any C library, for the tools of every build and for the runner alike; it prints
// nothing: each caller words its own refusals.
#ifndef FRAME_OPTIONS_H
#define FRAME_OPTIONS_H

// One row of a table: the option's word as typed, and where its reading goes. A flag has
// no value slot and sets *given. An option with a value puts it in *value, and sets *given
// as well where given is not null. The slots start out false and null: an option whose
// slot is set already is given twice. Two rows over one value slot are one option with two
// words (the second of them given is given twice), given telling which was used.
struct Option {
  const char* word;
  bool* given;
  const char** value;
};

constexpr Option flag_option(const char* word, bool* given) {
  return Option{word, given, nullptr};
}
constexpr Option value_option(const char* word, const char** value, bool* given = nullptr) {
  return Option{word, given, value};
}

enum class OptionFault { none, unknown, given_twice, no_value };

// What a reading found: the word it refused and why, or where the arguments begin.
struct OptionsRead {
  OptionFault fault;
  const char* refused;      // the option's word as typed; null when fault is none
  int first_argument;       // argv's index of the first argument (argc when none)
  bool ended_by_marker;     // the options ended at "--"
};

// Reads the options of argv[1] to argv[argc - 1] by the table's rows, filling their
// slots, up to the first fault.
OptionsRead read_options(int argc, char* const* argv, const Option* table, int table_size);

// Whether word reads as an option (it begins with "--"), wherever it stands.
bool reads_as_option(const char* word);

#endif
