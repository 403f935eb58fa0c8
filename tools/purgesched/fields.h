// One line of the schedule's configuration: DIRECTORY PATTERN MAXDAYS [preview]
// [noatime-ok], and the checks that keep a line from ever reaching the cleaner as a usage
// error.
#ifndef PURGESCHED_FIELDS_H
#define PURGESCHED_FIELDS_H

#include <string>
#include <vector>

struct PurgeLine {
  std::string file;        // the configuration file that holds the line
  int line_number = 0;     // from 1
  std::string directory;   // the cleaner's pathspec
  std::string pattern;     // its filename
  std::string maxdays;     // its maxdays, digits only
  bool preview = false;    // "preview" after maxdays: run this line with --dry-run
  // "noatime-ok" after maxdays: the directory may be on a file system mounted noatime,
  // where every file looks as old as its creation or last setting; this is meant.
  bool noatime_meant = false;
};

// The words that may follow MAXDAYS on a line, each at most once, in either order.
constexpr char preview_word[] = "preview";
constexpr char noatime_word[] = "noatime-ok";

// Splits text (one line, without its line end) into fields: blanks (spaces and tabs)
// separate them, a field that begins with a double quote runs to the next one and may
// hold blanks and '#', and a '#' at the start of a field makes the rest of the line a
// comment. False with the reason in *why for an unclosed quote, a quote inside a field or
// text right after a closing quote, and for any control character on the line.
bool split_fields(const std::string& text, std::vector<std::string>* fields, std::string* why);

// Takes the fields of a line that holds any: true with *line filled, or false with the
// reason in *why (a missing or surplus field, a directory that is not absolute, anything
// the cleaner would refuse as a usage error, a maxdays that is not all digits, a word after
// it that is none of the words above or is given twice).
bool take_fields(const std::vector<std::string>& fields, PurgeLine* line, std::string* why);

#endif
